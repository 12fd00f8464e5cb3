-- The CFOP moves from the nota to each of its items (second half: the nota loses it).
-- Dropping the column also drops its constraint CFOPNOTASFISCAIS, which is written on the column.
DROP INDEX CFOPID;
ALTER TABLE NotasFiscais DROP COLUMN CFOPID;
UPDATE Parametros SET Versao = '4.9.0.0';
