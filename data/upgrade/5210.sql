ALTER TABLE Parametros ADD COLUMN UltExecucao TEXT CHECK (length(UltExecucao) <= 50);
UPDATE Parametros SET Versao = '5.2.1.0';
