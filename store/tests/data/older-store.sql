-- A patient store as an older program version left it: "Karte" has no IsExport column yet, the
-- index idx_PatientenInc_Insurance lies on AISID, and the later tables do not exist.
Create Table if not exists Patients (Inc Integer Primary Key AutoIncrement,KorvantaID VarChar,AISID VarChar,Anrede VarChar,Titel VarChar,Vorname VarChar,Nachname VarChar,Zusatz VarChar,Geburtsdatum Float,Geschlecht VarChar,Plz VarChar,Strasse VarChar,Ort VarChar,Land VarChar,Telefon VarChar,RemoteAISID VarChar,UserColor Integer,Modified Float);
Create Unique Index idx_Inc_Patients on Patients (Inc);
Create  Index idx_KorvantaID_Patients on Patients (KorvantaID);
Create  Index idx_AISID_Patients on Patients (AISID);
Create Table if not exists Insurance (Inc Integer Primary Key AutoIncrement,PatientenInc Integer,KorvantaID VarChar,AISID VarChar,Titel VarChar,Vorname VarChar,Nachname VarChar,Zusatz VarChar,Geburtsdatum Float,Strasse VarChar,Plz VarChar,Ort VarChar,Kassenname VarChar,VKNR VarChar,IK VarChar,Versichertennummer VarChar,Versichertenstatus VarChar,Statusergaenzung VarChar,BisDatumderGueltigkeit VarChar,KVKEinlesedatum VarChar,Modified Float);
Create Unique Index idx_Inc_Insurance on Insurance (Inc);
Create  Index idx_PatientenInc_Insurance on Insurance (AISID);
Create Table if not exists Karte (Inc Integer Primary Key AutoIncrement,MandantenNummer VarChar,BSNR VarChar,LANR VarChar,RemoteBSNR VarChar,PatientenInc Integer,Datum Float,Kuerzel VarChar,Text VarChar,Neueintrag Integer,Link VarChar,ImportToAIS Integer,LinkImportDatum Float,KorvantaDocumentID VarChar,KorvantaFormID VarChar,UserColor Integer,Modified Float);
Create Unique Index idx_Inc_Karte on Karte (Inc);
Insert into Patients (AISID, Vorname, Nachname, Geburtsdatum) Values ('4711', 'Erika', 'Mustermann', 23456);
Insert into Karte (MandantenNummer, PatientenInc, Datum, Kuerzel, Text, Neueintrag) Values ('1', 1, 45000.5, 'B', 'Befund vom Labor', 1);
Insert into Karte (MandantenNummer, PatientenInc, Datum, Kuerzel, Text, Neueintrag) Values ('1', 1, 45001.25, 'B', 'Röntgenbefund', 0);
