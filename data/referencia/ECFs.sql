INSERT INTO ECFs (ECFID, Marca, Modelo, Codigo, Sigla) VALUES (1, 'BEMATECH', 'MP-2100 TH FI', 'E', 'BE');
INSERT INTO ECFs (ECFID, Marca, Modelo, Codigo, Sigla) VALUES (2, 'DARUMA AUTOMACAO', 'FS-345', '4', 'DR');
