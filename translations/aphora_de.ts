<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>KivoDB</name>
    <message>
        <source>No Records</source>
        <translation>Keine Datensätze</translation>
    </message>
    <message>
        <source>Bookmark not found</source>
        <translation>Lesezeichen nicht gefunden</translation>
    </message>
    <message>
        <source>Cannot modify a read-only dataset</source>
        <translation>Eine schreibgeschützte Datenmenge kann nicht geändert werden</translation>
    </message>
    <message>
        <source>Cannot perform this operation on a closed dataset</source>
        <translation>Dieser Vorgang ist bei einer geschlossenen Datenmenge nicht möglich</translation>
    </message>
    <message>
        <source>Cannot perform this operation on an empty dataset</source>
        <translation>Dieser Vorgang ist bei einer leeren Datenmenge nicht möglich</translation>
    </message>
    <message>
        <source>Dataset not in edit or insert mode</source>
        <translation>Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus</translation>
    </message>
    <message>
        <source>&apos;%s&apos; is not a valid value for field &apos;%s&apos;</source>
        <translation>„%s“ ist kein gültiger Wert für das Feld „%s“</translation>
    </message>
    <message>
        <source>%s is not a valid value for field &apos;%s&apos;. The allowed range is %s to %s</source>
        <translation>%s ist kein gültiger Wert für das Feld „%s“. Erlaubt sind Werte von %s bis %s</translation>
    </message>
    <message>
        <source>Invalid class typecast</source>
        <translation>Ungültige Typumwandlung</translation>
    </message>
    <message>
        <source>Cannot open file %s</source>
        <translation>Die Datei %s kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; is a invalid KivoDB</source>
        <translation>Die Datenbankdatei „%s“ ist keine gültige KivoDB</translation>
    </message>
    <message>
        <source>Invalid database name &apos;%s&apos;</source>
        <translation>Ungültiger Datenbankname „%s“</translation>
    </message>
    <message>
        <source>Version 1.00 is not compatible</source>
        <translation>Version 1.00 ist nicht kompatibel</translation>
    </message>
    <message>
        <source>Version of database file is too High</source>
        <translation>Die Version der Datenbankdatei ist zu hoch</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Invalid table name &apos;%s&apos;</source>
        <translation>Ungültiger Tabellenname „%s“</translation>
    </message>
    <message>
        <source>Too many fields</source>
        <translation>Zu viele Felder</translation>
    </message>
    <message>
        <source>Field name expected</source>
        <translation>Feldname erwartet</translation>
    </message>
    <message>
        <source>Invalid field name &apos;%s&apos;</source>
        <translation>Ungültiger Feldname „%s“</translation>
    </message>
    <message>
        <source>Invalid field size</source>
        <translation>Ungültige Feldgröße</translation>
    </message>
    <message>
        <source>Invalid field type of field &apos;%s&apos;</source>
        <translation>Ungültiger Feldtyp des Feldes „%s“</translation>
    </message>
    <message>
        <source>Duplicate field name &apos;%s&apos;</source>
        <translation>Doppelter Feldname „%s“</translation>
    </message>
    <message>
        <source>Duplicate AutoInc field</source>
        <translation>Doppeltes AutoInc-Feld</translation>
    </message>
    <message>
        <source>Too many tables</source>
        <translation>Zu viele Tabellen</translation>
    </message>
    <message>
        <source>Duplicate table name &apos;%s&apos;</source>
        <translation>Doppelter Tabellenname „%s“</translation>
    </message>
    <message>
        <source>Table &apos;%s&apos; not found</source>
        <translation>Tabelle „%s“ nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid index name &apos;%s&apos;</source>
        <translation>Ungültiger Indexname „%s“</translation>
    </message>
    <message>
        <source>Too many indexes</source>
        <translation>Zu viele Indizes</translation>
    </message>
    <message>
        <source>Duplicate index name &apos;%s&apos;</source>
        <translation>Doppelter Indexname „%s“</translation>
    </message>
    <message>
        <source>Duplicate primary index</source>
        <translation>Doppelter Primärindex</translation>
    </message>
    <message>
        <source>Fail to create index</source>
        <translation>Der Index kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Field &apos;%s&apos; not found</source>
        <translation>Feld „%s“ nicht gefunden</translation>
    </message>
    <message>
        <source>Index &apos;%s&apos; not found</source>
        <translation>Index „%s“ nicht gefunden</translation>
    </message>
    <message>
        <source>Invalid unique field value &apos;%s&apos;</source>
        <translation>Ungültiger Wert „%s“ für ein eindeutiges Feld</translation>
    </message>
    <message>
        <source>General error</source>
        <translation>Allgemeiner Fehler</translation>
    </message>
    <message>
        <source>Compression algorithm module &apos;%s&apos; not found</source>
        <translation>Kompressionsmodul „%s“ nicht gefunden</translation>
    </message>
    <message>
        <source>Encryption algorithm module &apos;%s&apos; not found</source>
        <translation>Verschlüsselungsmodul „%s“ nicht gefunden</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; is damaged: %s</source>
        <translation>Die Datenbankdatei „%s“ ist beschädigt: %s</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; cannot grow past 2 GB</source>
        <translation>Die Datenbankdatei „%s“ kann nicht über 2 GB hinaus wachsen</translation>
    </message>
    <message>
        <source>Cannot open file %s: %s</source>
        <translation>Die Datei %s kann nicht geöffnet werden: %s</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; is not a regular file</source>
        <translation>Die Datenbankdatei „%s“ ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; is read-only</source>
        <translation>Die Datenbankdatei „%s“ ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; was removed by another program</source>
        <translation>Die Datenbankdatei „%s“ wurde von einem anderen Programm entfernt</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; was replaced by another program while it was being changed</source>
        <translation>Die Datenbankdatei „%s“ wurde von einem anderen Programm ersetzt, während sie geändert wurde</translation>
    </message>
    <message>
        <source>Table &apos;%s&apos; has given out every AutoInc number up to 2147483647</source>
        <translation>Die Tabelle „%s“ hat jede AutoInc-Nummer bis 2147483647 vergeben</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; is locked by another program</source>
        <translation>Die Datenbankdatei „%s“ ist von einem anderen Programm gesperrt</translation>
    </message>
    <message>
        <source>Cannot access database file &apos;%s&apos;: %s</source>
        <translation>Auf die Datenbankdatei „%s“ kann nicht zugegriffen werden: %s</translation>
    </message>
    <message>
        <source>Database file &apos;%s&apos; holds a change that a stopped program left unfinished, and it cannot be undone: %s</source>
        <translation>Die Datenbankdatei „%s“ enthält eine Änderung, die ein beendetes Programm unvollendet hinterlassen hat, und sie kann nicht rückgängig gemacht werden: %s</translation>
    </message>
    <message>
        <source>Record %s was deleted by another user</source>
        <translation>Der Datensatz %s wurde von einem anderen Benutzer gelöscht</translation>
    </message>
    <message>
        <source>Variant or safe array index out of bounds</source>
        <translation>Index außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>a structure lies outside the file</source>
        <translation>eine Struktur liegt außerhalb der Datei</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the table directory counts %s tables</source>
        <translation>das Tabellenverzeichnis zählt %s Tabellen</translation>
    </message>
    <message>
        <source>a table descriptor lies inside the file header</source>
        <translation>eine Tabellenbeschreibung liegt im Dateikopf</translation>
    </message>
    <message>
        <source>table &apos;%s&apos; has an invalid descriptor</source>
        <translation>die Tabelle „%s“ hat eine ungültige Beschreibung</translation>
    </message>
    <message>
        <source>table number %s is not in the directory</source>
        <translation>die Tabelle Nummer %s steht nicht im Verzeichnis</translation>
    </message>
    <message>
        <source>table &apos;%s&apos; has no valid field count</source>
        <translation>die Tabelle „%s“ hat keine gültige Feldanzahl</translation>
    </message>
    <message>
        <source>table &apos;%s&apos; has a field of an unknown type</source>
        <translation>die Tabelle „%s“ hat ein Feld unbekannten Typs</translation>
    </message>
    <message>
        <source>table &apos;%s&apos; has a text field of an invalid size</source>
        <translation>die Tabelle „%s“ hat ein Textfeld ungültiger Größe</translation>
    </message>
    <message>
        <source>table &apos;%s&apos; has no valid index count</source>
        <translation>die Tabelle „%s“ hat keine gültige Indexanzahl</translation>
    </message>
    <message>
        <source>index &apos;%s&apos; names a field that does not exist</source>
        <translation>der Index „%s“ nennt ein Feld, das es nicht gibt</translation>
    </message>
    <message>
        <source>index &apos;%s&apos; has no key fields</source>
        <translation>der Index „%s“ hat keine Schlüsselfelder</translation>
    </message>
    <message>
        <source>table &apos;%s&apos; has an invalid record tab</source>
        <translation>die Tabelle „%s“ hat eine ungültige Satzliste</translation>
    </message>
    <message>
        <source>a blob descriptor is invalid</source>
        <translation>eine Blob-Beschreibung ist ungültig</translation>
    </message>
    <message>
        <source>the table cannot hold more records</source>
        <translation>die Tabelle kann keine weiteren Datensätze aufnehmen</translation>
    </message>
    <message>
        <source>the record tab of table &apos;%s&apos;</source>
        <translation>die Satzliste der Tabelle „%s“</translation>
    </message>
    <message>
        <source>index &apos;%s&apos;</source>
        <translation>der Index „%s“</translation>
    </message>
    <message>
        <source>%s is longer than the file</source>
        <translation>%s: länger als die Datei</translation>
    </message>
    <message>
        <source>%s ends before all its items</source>
        <translation>%s: endet vor allen ihren Einträgen</translation>
    </message>
    <message>
        <source>%s points into the file header</source>
        <translation>%s: zeigt in den Dateikopf</translation>
    </message>
    <message>
        <source>%s loops back on itself</source>
        <translation>%s: führt im Kreis</translation>
    </message>
    <message>
        <source>%s links to an item that does not exist</source>
        <translation>%s: verweist auf einen Eintrag, den es nicht gibt</translation>
    </message>
    <message>
        <source>%s lists a record twice or out of range</source>
        <translation>%s: nennt einen Datensatz doppelt oder außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>%s does not list every record</source>
        <translation>%s: nennt nicht jeden Datensatz</translation>
    </message>
    <message>
        <source>Blob data written to database file &apos;%s&apos; could not be verified</source>
        <translation>Die in die Datenbankdatei „%s“ geschriebenen Blob-Daten konnten nicht geprüft werden</translation>
    </message>
    <message>
        <source>Invalid filter expression character: &apos;%s&apos;</source>
        <translation>Ungültiges Zeichen im Filterausdruck: „%s“</translation>
    </message>
    <message>
        <source>Unterminated string constant</source>
        <translation>Nicht abgeschlossene Zeichenkette</translation>
    </message>
    <message>
        <source>Unterminated field name</source>
        <translation>Nicht abgeschlossener Feldname</translation>
    </message>
    <message>
        <source>Invalid use of keyword</source>
        <translation>Ungültige Verwendung eines Schlüsselworts</translation>
    </message>
    <message>
        <source>&apos;(&apos; expected but %s found</source>
        <translation>„(“ erwartet, aber %s gefunden</translation>
    </message>
    <message>
        <source>IN predicate list may not be empty</source>
        <translation>Die Liste eines IN-Prädikats darf nicht leer sein</translation>
    </message>
    <message>
        <source>&apos;)&apos; or &apos;,&apos; expected but %s found</source>
        <translation>„)“ oder „,“ erwartet, aber %s gefunden</translation>
    </message>
    <message>
        <source>&apos;)&apos; expected but %s found</source>
        <translation>„)“ erwartet, aber %s gefunden</translation>
    </message>
    <message>
        <source>Expression expected but %s found</source>
        <translation>Ausdruck erwartet, aber %s gefunden</translation>
    </message>
    <message>
        <source>Filter expression incorrectly terminated</source>
        <translation>Der Filterausdruck ist falsch abgeschlossen</translation>
    </message>
    <message>
        <source>Type mismatch in expression</source>
        <translation>Typen passen im Ausdruck nicht zusammen</translation>
    </message>
    <message>
        <source>%s is not a valid number</source>
        <translation>%s ist keine gültige Zahl</translation>
    </message>
    <message>
        <source>Filter expression is too complex</source>
        <translation>Der Filterausdruck ist zu verschachtelt</translation>
    </message>
    <message>
        <source>Could not convert variant of type (%s) into type (%s)</source>
        <translation>Ein Wert des Typs (%s) konnte nicht in den Typ (%s) umgewandelt werden</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Division durch null</translation>
    </message>
    <message>
        <source>Cannot Compress.</source>
        <translation>Komprimieren nicht möglich.</translation>
    </message>
    <message>
        <source>Cannot Uncompress.</source>
        <translation>Entpacken nicht möglich.</translation>
    </message>
</context>
<context>
    <name>QFontDialog</name>
    <message>
        <source>&amp;Font</source>
        <translation>&amp;Schriftart</translation>
    </message>
    <message>
        <source>Font st&amp;yle</source>
        <translation>Schrifts&amp;til</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>&amp;Größe</translation>
    </message>
</context>
<context>
    <name>TAphoraCommandLine</name>
    <message>
        <source>Aphora, a desktop quotation manager: a library of quotations filed by author in categories.</source>
        <translation>Aphora, eine Zitatverwaltung für den Desktop: eine Bibliothek von Zitaten, nach Autoren in Kategorien abgelegt.</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Zeigt diese Hilfe und endet.</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version and ends.</source>
        <translation>Zeigt die Version des Programms und endet.</translation>
    </message>
    <message>
        <source>%1 Try &apos;%2 --help&apos;.</source>
        <translation>%1 Versuchen Sie „%2 --help“.</translation>
    </message>
</context>
<context>
    <name>TDialogLook</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Opens the help page of this window</source>
        <translation>Öffnet die Hilfeseite dieses Fensters</translation>
    </message>
</context>
<context>
    <name>TDynaMess</name>
    <message>
        <source>Kivo - Aphora / Warning</source>
        <translation>Kivo - Aphora / Warnung</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Kivo - Aphora / Error</source>
        <translation>Kivo - Aphora / Fehler</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Kivo - Aphora / Information</source>
        <translation>Kivo - Aphora / Information</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Kivo - Aphora / Confirmation</source>
        <translation>Kivo - Aphora / Bestätigung</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>TFontColorDialog</name>
    <message>
        <source>Font style and colour</source>
        <translation>Schriftstil und -farbe</translation>
    </message>
    <message>
        <source>Colour...</source>
        <translation>Farbe...</translation>
    </message>
    <message>
        <source>Font colour</source>
        <translation>Schriftfarbe</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>&lt;h2&gt;The page cannot be displayed&lt;/h2&gt;&lt;p&gt;The help page &lt;b&gt;%1&lt;/b&gt; is not in the help folder.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Die Seite kann nicht angezeigt werden&lt;/h2&gt;&lt;p&gt;Die Hilfeseite &lt;b&gt;%1&lt;/b&gt; ist nicht im Hilfeordner.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Aphora Help</source>
        <translation>Aphora-Hilfe</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
    <message>
        <source> - Aphora Help</source>
        <translation> - Aphora-Hilfe</translation>
    </message>
</context>
<context>
    <name>TLibrary</name>
    <message>
        <source>The authors name cannot be blank. Please enter a name.</source>
        <translation>Der Name des Autors darf nicht leer sein. Bitte geben Sie einen Namen ein.</translation>
    </message>
    <message>
        <source>The authors name cannot contain &quot;/&quot; or be &quot;.&quot; or &quot;..&quot;. Please enter a different name.</source>
        <translation>Der Name des Autors darf kein „/“ enthalten und nicht „.“ oder „..“ sein. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>The authors name is too long. Please enter a shorter name.</source>
        <translation>Der Name des Autors ist zu lang. Bitte geben Sie einen kürzeren Namen ein.</translation>
    </message>
    <message>
        <source>The category name cannot be &quot;Aphora&quot;, &quot;Categories&quot; or &quot;Deleted&quot;. Please enter a different name.</source>
        <translation>Der Name der Kategorie darf nicht „Aphora“, „Categories“ oder „Deleted“ sein. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>The category name cannot contain &quot;/&quot; or be &quot;.&quot; or &quot;..&quot;. Please enter a different name.</source>
        <translation>Der Name der Kategorie darf kein „/“ enthalten und nicht „.“ oder „..“ sein. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>The backup &quot;%s&quot; could not be written: %s.</source>
        <translation>Die Sicherung „%s“ konnte nicht geschrieben werden: %s.</translation>
    </message>
    <message>
        <source>The file &quot;%s&quot; could not be read for the backup.</source>
        <translation>Die Datei „%s“ konnte für die Sicherung nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The folder &quot;%s&quot; could not be read for the backup: %s.</source>
        <translation>Der Ordner „%s“ konnte für die Sicherung nicht gelesen werden: %s.</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is no Aphora backup: %s.</source>
        <translation>„%s“ ist keine Aphora-Sicherung: %s.</translation>
    </message>
    <message>
        <source>it is larger than %s bytes</source>
        <translation>sie ist größer als %s Bytes</translation>
    </message>
    <message>
        <source>it could not be read to its end</source>
        <translation>sie konnte nicht bis zum Ende gelesen werden</translation>
    </message>
    <message>
        <source>The backup &quot;%s&quot; cannot be read: %s.</source>
        <translation>Die Sicherung „%s“ kann nicht gelesen werden: %s.</translation>
    </message>
    <message>
        <source>a header&apos;s checksum is wrong</source>
        <translation>die Prüfsumme eines Kopfes stimmt nicht</translation>
    </message>
    <message>
        <source>an entry is cut short</source>
        <translation>ein Eintrag ist abgeschnitten</translation>
    </message>
    <message>
        <source>a long name is damaged</source>
        <translation>ein langer Name ist beschädigt</translation>
    </message>
    <message>
        <source>it ends before its end blocks</source>
        <translation>sie endet vor ihren Endblöcken</translation>
    </message>
    <message>
        <source>There is no library in &quot;%s&quot; to back up.</source>
        <translation>In „%s“ gibt es keine Bibliothek, die gesichert werden könnte.</translation>
    </message>
    <message>
        <source>The library in &quot;%s&quot; is not empty; restore into a category with --into.</source>
        <translation>Die Bibliothek in „%s“ ist nicht leer; stellen Sie mit --into in eine Kategorie wieder her.</translation>
    </message>
    <message>
        <source>the path &quot;%s&quot; would leave the library</source>
        <translation>der Pfad „%s“ würde die Bibliothek verlassen</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is no part of a library</source>
        <translation>„%s“ gehört zu keiner Bibliothek</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is no author file</source>
        <translation>„%s“ ist keine Autorendatei</translation>
    </message>
    <message>
        <source>it holds no library folder</source>
        <translation>sie enthält keinen Bibliotheksordner</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is already there; nothing was restored.</source>
        <translation>„%s“ ist schon vorhanden; nichts wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>The category folder &quot;%s&quot; could not be made.</source>
        <translation>Der Kategorieordner „%s“ konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The folder &quot;%s&quot; could not be made.</source>
        <translation>Der Ordner „%s“ konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>&quot;%s&quot; could not be written: %s</source>
        <translation>„%s“ konnte nicht geschrieben werden: %s</translation>
    </message>
    <message>
        <source>&quot;%s&quot; is already there; it was not replaced.</source>
        <translation>„%s“ ist schon vorhanden; es wurde nicht ersetzt.</translation>
    </message>
    <message>
        <source>The CSV file names no &quot;text&quot; or no &quot;author&quot; column in its first row.</source>
        <translation>Die CSV-Datei nennt in ihrer ersten Zeile keine Spalte „text“ oder keine Spalte „author“.</translation>
    </message>
    <message>
        <source>line %s: no text</source>
        <translation>Zeile %s: kein Text</translation>
    </message>
    <message>
        <source>line %s: no author</source>
        <translation>Zeile %s: kein Autor</translation>
    </message>
    <message>
        <source>The JSON file cannot be read: %s at byte %s.</source>
        <translation>Die JSON-Datei kann nicht gelesen werden: %s bei Byte %s.</translation>
    </message>
    <message>
        <source>An author file is read from its place; name it instead of &quot;-&quot;.</source>
        <translation>Eine Autorendatei wird an ihrem Ort gelesen; nennen Sie sie statt „-“.</translation>
    </message>
    <message>
        <source>Markdown and HTML are written for reading; they cannot be imported.</source>
        <translation>Markdown und HTML werden zum Lesen geschrieben; sie können nicht importiert werden.</translation>
    </message>
    <message>
        <source>The author &quot;%s&quot; of &quot;%s&quot;: %s</source>
        <translation>Der Autor „%s“ von „%s“: %s</translation>
    </message>
    <message>
        <source>The fortune file &quot;%s&quot; cannot be read: %s.</source>
        <translation>Die Fortune-Datei „%s“ kann nicht gelesen werden: %s.</translation>
    </message>
    <message>
        <source>A file of that name is in the way.</source>
        <translation>Eine Datei dieses Namens ist im Weg.</translation>
    </message>
    <message>
        <source>The name cannot be a file name.</source>
        <translation>Der Name kann kein Dateiname sein.</translation>
    </message>
    <message>
        <source>Cannot create file %s</source>
        <translation>Die Datei %s kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>The sources could not be added to &quot;%s&quot;.</source>
        <translation>Die Quellen konnten nicht zu „%s“ hinzugefügt werden.</translation>
    </message>
    <message>
        <source>The author file &quot;%s&quot; could not be created.</source>
        <translation>Die Autorendatei „%s“ konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The author file &quot;%s&quot; could not be created: %s.</source>
        <translation>Die Autorendatei „%s“ konnte nicht angelegt werden: %s.</translation>
    </message>
    <message>
        <source>The quote is no longer in the file: another program may have deleted it.</source>
        <translation>Das Zitat steht nicht mehr in der Datei: Ein anderes Programm hat es womöglich gelöscht.</translation>
    </message>
    <message>
        <source>The library folder &quot;%s&quot; could not be made: %s</source>
        <translation>Der Bibliotheksordner „%s“ konnte nicht angelegt werden: %s</translation>
    </message>
    <message>
        <source>The category folder &quot;%s&quot; could not be made: %s.</source>
        <translation>Der Kategorieordner „%s“ konnte nicht angelegt werden: %s.</translation>
    </message>
    <message>
        <source>The quote is no longer in the author file.</source>
        <translation>Das Zitat steht nicht mehr in der Autorendatei.</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Kivo - Aphora</source>
        <translation>Kivo - Aphora</translation>
    </message>
    <message>
        <source>The library folder &quot;%1&quot; could not be made.</source>
        <translation>Der Bibliotheksordner „%1“ konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Add new quote	F11</source>
        <translation>Neues Zitat hinzufügen	F11</translation>
    </message>
    <message>
        <source>Export selected author</source>
        <translation>Ausgewählten Autor exportieren</translation>
    </message>
    <message>
        <source>Setup printer</source>
        <translation>Drucker einrichten</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Exit Aphora</source>
        <translation>Aphora beenden</translation>
    </message>
    <message>
        <source>Copy quote to clipboard</source>
        <translation>Zitat in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Copy this quote text to clipboard</source>
        <translation>Diesen Zitattext in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Select all quotes</source>
        <translation>Alle Zitate auswählen</translation>
    </message>
    <message>
        <source>Empty the Deleted items bin</source>
        <translation>Papierkorb leeren</translation>
    </message>
    <message>
        <source>Move to…</source>
        <translation>Verschieben nach…</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Show main toolbar</source>
        <translation>Hauptwerkzeugleiste anzeigen</translation>
    </message>
    <message>
        <source>Show Categories</source>
        <translation>Kategorien anzeigen</translation>
    </message>
    <message>
        <source>Show Authors</source>
        <translation>Autoren anzeigen</translation>
    </message>
    <message>
        <source>Best fit</source>
        <translation>Optimal</translation>
    </message>
    <message>
        <source>Add a new category</source>
        <translation>Neue Kategorie hinzufügen</translation>
    </message>
    <message>
        <source>Add category</source>
        <translation>Kategorie hinzufügen</translation>
    </message>
    <message>
        <source>Rename the selected category</source>
        <translation>Ausgewählte Kategorie umbenennen</translation>
    </message>
    <message>
        <source>Rename category</source>
        <translation>Kategorie umbenennen</translation>
    </message>
    <message>
        <source>Delete the selected category</source>
        <translation>Ausgewählte Kategorie löschen</translation>
    </message>
    <message>
        <source>Delete category</source>
        <translation>Kategorie löschen</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Expand all categories</source>
        <translation>Alle Kategorien aufklappen</translation>
    </message>
    <message>
        <source>Collapse all categories</source>
        <translation>Alle Kategorien zuklappen</translation>
    </message>
    <message>
        <source>Add a new author</source>
        <translation>Neuen Autor hinzufügen</translation>
    </message>
    <message>
        <source>Edit the selected author</source>
        <translation>Ausgewählten Autor bearbeiten</translation>
    </message>
    <message>
        <source>Edit selected author</source>
        <translation>Ausgewählten Autor bearbeiten</translation>
    </message>
    <message>
        <source>Delete this author</source>
        <translation>Diesen Autor löschen</translation>
    </message>
    <message>
        <source>Delete selected author</source>
        <translation>Ausgewählten Autor löschen</translation>
    </message>
    <message>
        <source>Delete author</source>
        <translation>Autor löschen</translation>
    </message>
    <message>
        <source>Select all authors</source>
        <translation>Alle Autoren auswählen</translation>
    </message>
    <message>
        <source>Add a new quote</source>
        <translation>Neues Zitat hinzufügen</translation>
    </message>
    <message>
        <source>Edit the selected quote</source>
        <translation>Ausgewähltes Zitat bearbeiten</translation>
    </message>
    <message>
        <source>Edit quote</source>
        <translation>Zitat bearbeiten</translation>
    </message>
    <message>
        <source>Delete the selected quote</source>
        <translation>Ausgewähltes Zitat löschen</translation>
    </message>
    <message>
        <source>Delete quote</source>
        <translation>Zitat löschen</translation>
    </message>
    <message>
        <source>Search for a quote</source>
        <translation>Nach einem Zitat suchen</translation>
    </message>
    <message>
        <source>Sort in ascending order</source>
        <translation>Aufsteigend sortieren</translation>
    </message>
    <message>
        <source>Sort in descending order</source>
        <translation>Absteigend sortieren</translation>
    </message>
    <message>
        <source>Sort quotes by quote text</source>
        <translation>Zitate nach Text sortieren</translation>
    </message>
    <message>
        <source>Sort quotes by rating</source>
        <translation>Zitate nach Bewertung sortieren</translation>
    </message>
    <message>
        <source>Sort quotes by year</source>
        <translation>Zitate nach Jahr sortieren</translation>
    </message>
    <message>
        <source>Year of quote</source>
        <translation>Jahr des Zitats</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source>ScreenSaver indicator</source>
        <translation>Bildschirmschoner-Markierung</translation>
    </message>
    <message>
        <source>Font style and colour</source>
        <translation>Schriftstil und -farbe</translation>
    </message>
    <message>
        <source>Background colour of light rows</source>
        <translation>Hintergrundfarbe der hellen Zeilen</translation>
    </message>
    <message>
        <source>Light row back colour</source>
        <translation>Farbe der hellen Zeilen</translation>
    </message>
    <message>
        <source>Background colour of dark rows</source>
        <translation>Hintergrundfarbe der dunklen Zeilen</translation>
    </message>
    <message>
        <source>Dark row back colour</source>
        <translation>Farbe der dunklen Zeilen</translation>
    </message>
    <message>
        <source>Display a random quote</source>
        <translation>Ein zufälliges Zitat anzeigen</translation>
    </message>
    <message>
        <source>Random quote</source>
        <translation>Zufälliges Zitat</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Screensaver display settings</source>
        <translation>Anzeigeeinstellungen des Bildschirmschoners</translation>
    </message>
    <message>
        <source>Screen saver manager</source>
        <translation>Bildschirmschoner-Verwaltung</translation>
    </message>
    <message>
        <source>Screensaver manager</source>
        <translation>Bildschirmschoner-Verwaltung</translation>
    </message>
    <message>
        <source>Launch screen saver</source>
        <translation>Bildschirmschoner starten</translation>
    </message>
    <message>
        <source>Launch screensaver</source>
        <translation>Bildschirmschoner starten</translation>
    </message>
    <message>
        <source>Screen saver organizer</source>
        <translation>Bildschirmschoner-Auswahl</translation>
    </message>
    <message>
        <source>Screensaver organizer</source>
        <translation>Bildschirmschoner-Auswahl</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Getting started with Aphora</source>
        <translation>Erste Schritte mit Aphora</translation>
    </message>
    <message>
        <source>Help on Aphora</source>
        <translation>Hilfe zu Aphora</translation>
    </message>
    <message>
        <source>Make a difference</source>
        <translation>Etwas bewegen</translation>
    </message>
    <message>
        <source>Customer Support</source>
        <translation>Kundendienst</translation>
    </message>
    <message>
        <source>Other Kivo Products</source>
        <translation>Weitere Kivo-Produkte</translation>
    </message>
    <message>
        <source>About Aphora</source>
        <translation>Über Aphora</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Add a new category folder</source>
        <translation>Einen neuen Kategorieordner hinzufügen</translation>
    </message>
    <message>
        <source>New author</source>
        <translation>Neuer Autor</translation>
    </message>
    <message>
        <source>New quote</source>
        <translation>Neues Zitat</translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print quote</source>
        <translation>Zitat drucken</translation>
    </message>
    <message>
        <source>Print selected quotes</source>
        <translation>Ausgewählte Zitate drucken</translation>
    </message>
    <message>
        <source>Show categories/authors</source>
        <translation>Kategorien/Autoren anzeigen</translation>
    </message>
    <message>
        <source>Show/Hide categories and authors</source>
        <translation>Kategorien und Autoren ein-/ausblenden</translation>
    </message>
    <message>
        <source>Aphora Help</source>
        <translation>Aphora-Hilfe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Add new author</source>
        <translation>Neuen Autor hinzufügen</translation>
    </message>
    <message>
        <source>Edit the quote</source>
        <translation>Zitat bearbeiten</translation>
    </message>
    <message>
        <source>Delete selected quote</source>
        <translation>Ausgewähltes Zitat löschen</translation>
    </message>
    <message>
        <source>Grid background light row colour</source>
        <translation>Hintergrundfarbe der hellen Zeilen</translation>
    </message>
    <message>
        <source>Grid background dark row colour</source>
        <translation>Hintergrundfarbe der dunklen Zeilen</translation>
    </message>
    <message>
        <source>Show Aphora</source>
        <translation>Aphora anzeigen</translation>
    </message>
    <message>
        <source>Minimize Aphora</source>
        <translation>Aphora minimieren</translation>
    </message>
    <message>
        <source>Close and Exit Aphora</source>
        <translation>Aphora schließen und beenden</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>View quote lines at a time</source>
        <translation>Zitatzeilen auf einmal anzeigen</translation>
    </message>
    <message>
        <source>&amp;Categories</source>
        <translation>&amp;Kategorien</translation>
    </message>
    <message>
        <source>&amp;Authors</source>
        <translation>A&amp;utoren</translation>
    </message>
    <message>
        <source>&amp;Quotes</source>
        <translation>&amp;Zitate</translation>
    </message>
    <message>
        <source>Show columns</source>
        <translation>Spalten anzeigen</translation>
    </message>
    <message>
        <source>Change quote display</source>
        <translation>Zitatanzeige ändern</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>1 line</source>
        <translation>1 Zeile</translation>
    </message>
    <message>
        <source> lines</source>
        <translation> Zeilen</translation>
    </message>
    <message>
        <source>Main toolbar</source>
        <translation>Hauptwerkzeugleiste</translation>
    </message>
    <message>
        <source>Help toolbar</source>
        <translation>Hilfe-Werkzeugleiste</translation>
    </message>
    <message>
        <source>Toolbar row</source>
        <translation>Werkzeugleisten</translation>
    </message>
    <message>
        <source>Categories toolbar</source>
        <translation>Werkzeugleiste der Kategorien</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>The library&apos;s categories, the bin of deleted items below them</source>
        <translation>Die Kategorien der Bibliothek, darunter der Papierkorb</translation>
    </message>
    <message>
        <source>CATEGORIES</source>
        <translation>KATEGORIEN</translation>
    </message>
    <message>
        <source>Authors toolbar</source>
        <translation>Werkzeugleiste der Autoren</translation>
    </message>
    <message>
        <source>Authors</source>
        <translation>Autoren</translation>
    </message>
    <message>
        <source>The authors of the selected category</source>
        <translation>Die Autoren der ausgewählten Kategorie</translation>
    </message>
    <message>
        <source>AUTHORS</source>
        <translation>AUTOREN</translation>
    </message>
    <message>
        <source>Quotes toolbar</source>
        <translation>Werkzeugleiste der Zitate</translation>
    </message>
    <message>
        <source>QUOTES</source>
        <translation>ZITATE</translation>
    </message>
    <message>
        <source>Text lines shown per quotation</source>
        <translation>Angezeigte Textzeilen je Zitat</translation>
    </message>
    <message>
        <source>Quotes</source>
        <translation>Zitate</translation>
    </message>
    <message>
        <source>The quotes of the selected author, with their year and rating</source>
        <translation>Die Zitate des ausgewählten Autors mit Jahr und Bewertung</translation>
    </message>
    <message>
        <source> Kivo - Aphora</source>
        <translation> Kivo - Aphora</translation>
    </message>
    <message>
        <source> no categories</source>
        <translation> keine Kategorien</translation>
    </message>
    <message>
        <source> 1 category</source>
        <translation> 1 Kategorie</translation>
    </message>
    <message>
        <source> no authors</source>
        <translation> keine Autoren</translation>
    </message>
    <message>
        <source> 1 author</source>
        <translation> 1 Autor</translation>
    </message>
    <message>
        <source> no quotes</source>
        <translation> keine Zitate</translation>
    </message>
    <message>
        <source> 1 quote</source>
        <translation> 1 Zitat</translation>
    </message>
    <message>
        <source> Quotations by &lt;b&gt;%1&lt;/b&gt;</source>
        <translation> Zitate von &lt;b&gt;%1&lt;/b&gt;</translation>
    </message>
    <message>
        <source> %1 categories</source>
        <translation> %1 Kategorien</translation>
    </message>
    <message>
        <source> %1 authors</source>
        <translation> %1 Autoren</translation>
    </message>
    <message>
        <source> %1 quotes</source>
        <translation> %1 Zitate</translation>
    </message>
    <message>
        <source>Kivo - Aphora / Add Author</source>
        <translation>Kivo - Aphora / Autor hinzufügen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected author(s) </source>
        <translation>Wollen Sie den ausgewählten Autor (die ausgewählten Autoren) wirklich löschen? </translation>
    </message>
    <message>
        <source>Are you sure you want to delete the category, %1</source>
        <translation>Wollen Sie die Kategorie %1 wirklich löschen?</translation>
    </message>
    <message>
        <source>The author file &quot;%1&quot; is read-only: its quotes cannot be changed.</source>
        <translation>Die Autorendatei „%1“ ist schreibgeschützt: Ihre Zitate können nicht geändert werden.</translation>
    </message>
    <message>
        <source>The text you typed has been put on the clipboard.</source>
        <translation>Der eingegebene Text liegt in der Zwischenablage.</translation>
    </message>
    <message>
        <source> Best fit</source>
        <translation> Optimal</translation>
    </message>
    <message>
        <source> 1 line</source>
        <translation> 1 Zeile</translation>
    </message>
    <message>
        <source> %1 lines</source>
        <translation> %1 Zeilen</translation>
    </message>
    <message>
        <source>Changing the font of the selected quotes...</source>
        <translation>Die Schrift der ausgewählten Zitate wird geändert...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The font of the selected quote(s) could not be changed.</source>
        <translation>Die Schrift der ausgewählten Zitate konnte nicht geändert werden.</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected quote(s).</source>
        <translation>Wollen Sie die ausgewählten Zitate wirklich löschen?</translation>
    </message>
    <message>
        <source>The selected quote(s) could not be deleted.</source>
        <translation>Die ausgewählten Zitate konnten nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Textdateien (*.txt)</translation>
    </message>
    <message>
        <source>The quotes could not be written to &quot;%1&quot;.<byte value="xd"/>The file may be incomplete.</source>
        <translation>Die Zitate konnten nicht nach „%1“ geschrieben werden.<byte value="xd"/>Die Datei ist womöglich unvollständig.</translation>
    </message>
    <message>
        <source>Are you sure you want to empty the deleted items bin?</source>
        <translation>Wollen Sie den Papierkorb wirklich leeren?</translation>
    </message>
    <message>
        <source>The Aphora Screen Saver has been deleted or moved by user<byte value="xd"/>Please re-install Aphora. Reinstalling Aphora will only install the ScreenSaver and not overwrite Aphora.</source>
        <translation>Der Aphora-Bildschirmschoner wurde gelöscht oder verschoben.<byte value="xd"/>Bitte installieren Sie Aphora neu. Eine Neuinstallation installiert nur den Bildschirmschoner und überschreibt Aphora nicht.</translation>
    </message>
    <message>
        <source>Import quotations…</source>
        <translation>Zitate importieren…</translation>
    </message>
    <message>
        <source>Import quotations from other programs&apos; files into the selected category</source>
        <translation>Zitate aus den Dateien anderer Programme in die ausgewählte Kategorie importieren</translation>
    </message>
    <message>
        <source>Import quotations into %1</source>
        <translation>Zitate importieren nach %1</translation>
    </message>
    <message>
        <source>Imported 1 quotation; %1 already there were skipped.</source>
        <translation>1 Zitat importiert; %1 schon vorhandene wurden übersprungen.</translation>
    </message>
    <message>
        <source>Imported %1 quotations; %2 already there were skipped.</source>
        <translation>%1 Zitate importiert; %2 schon vorhandene wurden übersprungen.</translation>
    </message>
    <message>
        <source>Not imported:</source>
        <translation>Nicht importiert:</translation>
    </message>
    <message>
        <source>and %1 more.</source>
        <translation>und %1 weitere.</translation>
    </message>
    <message>
        <source>Merge the copy made by the sync tool into %1?</source>
        <translation>Die Kopie des Abgleichprogramms mit %1 zusammenführen?</translation>
    </message>
    <message>
        <source>The copy &quot;%1&quot; could not be merged.</source>
        <translation>Die Kopie „%1“ konnte nicht zusammengeführt werden.</translation>
    </message>
    <message>
        <source>The library could not be backed up.</source>
        <translation>Die Bibliothek konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <source>The quote could not be saved.</source>
        <translation>Das Zitat konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The author file of &quot;%1&quot; cannot be opened.</source>
        <translation>Die Autorendatei von „%1“ kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>%1: the file cannot be read</source>
        <translation>%1: Die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Filed under a name that can be a file name:</source>
        <translation>Unter einem Namen abgelegt, der ein Dateiname sein kann:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is filed as &quot;%2&quot;</source>
        <translation>„%1“ ist als „%2“ abgelegt</translation>
    </message>
    <message>
        <source>Quotation files (*)</source>
        <translation>Zitatdateien (*)</translation>
    </message>
    <message>
        <source>Fortune files (*)</source>
        <translation>Fortune-Dateien (*)</translation>
    </message>
    <message>
        <source>E-reader clippings (*.txt)</source>
        <translation>E-Reader-Markierungen (*.txt)</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>JSON-Dateien (*.json)</translation>
    </message>
</context>
<context>
    <name>TPreview</name>
    <message>
        <source>There is no window %1 to show the preview in.</source>
        <translation>Es gibt kein Fenster %1, in dem die Vorschau gezeigt werden könnte.</translation>
    </message>
</context>
<context>
    <name>TQuoteForm</name>
    <message>
        <source>Kivo - Aphora / Quote Details</source>
        <translation>Kivo - Aphora / Zitat</translation>
    </message>
    <message>
        <source>Press Alt+CursorDown to search or select an Author</source>
        <translation>Alt+Pfeil nach unten sucht oder wählt einen Autor</translation>
    </message>
    <message>
        <source>Choose an author</source>
        <translation>Einen Autor wählen</translation>
    </message>
    <message>
        <source>BC (Before Christ)</source>
        <translation>v. Chr. (vor Christus)</translation>
    </message>
    <message>
        <source>Author name</source>
        <translation>Name des Autors</translation>
    </message>
    <message>
        <source>Year of the quote</source>
        <translation>Jahr des Zitats</translation>
    </message>
    <message>
        <source>Rate it - 0 to 100</source>
        <translation>Bewertung - 0 bis 100</translation>
    </message>
    <message>
        <source>Category to store this Quote</source>
        <translation>Kategorie für dieses Zitat</translation>
    </message>
    <message>
        <source>Type the text you like to put in Aphora</source>
        <translation>Geben Sie den Text ein, den Sie in Aphora aufnehmen möchten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Are you sure you want to enter a blank quote?</source>
        <translation>Wollen Sie wirklich ein leeres Zitat eingeben?</translation>
    </message>
    <message>
        <source>The author, %1, appears to be a new author.<byte value="xd"/><byte value="xd"/>Would you like to create this new author?</source>
        <translation>Der Autor %1 scheint neu zu sein.<byte value="xd"/><byte value="xd"/>Möchten Sie diesen neuen Autor anlegen?</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel any changes to this quote?</source>
        <translation>Wollen Sie die Änderungen an diesem Zitat wirklich verwerfen?</translation>
    </message>
    <message>
        <source>Are you sure you want to abort any changes to this quote?</source>
        <translation>Wollen Sie die Änderungen an diesem Zitat wirklich abbrechen?</translation>
    </message>
</context>
<context>
    <name>TQuoteModel</name>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Quote text</source>
        <translation>Zitattext</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <source> BC</source>
        <translation> v. Chr.</translation>
    </message>
    <message>
        <source> AD</source>
        <translation> n. Chr.</translation>
    </message>
</context>
<context>
    <name>TSaverCommandLine</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>The number of the window to change the password for is missing: AphoraSS %1 NUMBER.</source>
        <translation>Die Nummer des Fensters, für das das Kennwort geändert werden soll, fehlt: AphoraSS %1 NUMMER.</translation>
    </message>
    <message>
        <source>The number of the window to show the preview in is missing: AphoraSS %1 NUMBER.</source>
        <translation>Die Nummer des Fensters, in dem die Vorschau gezeigt werden soll, fehlt: AphoraSS %1 NUMMER.</translation>
    </message>
    <message>
        <source>Draws into the window XScreenSaver names in XSCREENSAVER_WINDOW, else into the root window.</source>
        <translation>Zeichnet in das Fenster, das XScreenSaver in XSCREENSAVER_WINDOW nennt, sonst in das Hauptfenster des Bildschirms.</translation>
    </message>
    <message>
        <source>Draws into the X11 window ID (decimal, or hexadecimal after 0x).</source>
        <translation>Zeichnet in das X11-Fenster KENNUNG (dezimal, oder hexadezimal nach 0x).</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>KENNUNG</translation>
    </message>
    <message>
        <source>Seconds between two quotations (default 10).</source>
        <translation>Sekunden zwischen zwei Zitaten (Vorgabe 10).</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>SEKUNDEN</translation>
    </message>
    <message>
        <source>Speed of movement, 0 (still) to 1000 (default 50).</source>
        <translation>Geschwindigkeit der Bewegung, 0 (still) bis 1000 (Vorgabe 50).</translation>
    </message>
    <message>
        <source>SPEED</source>
        <translation>TEMPO</translation>
    </message>
    <message>
        <source>Aphora&apos;s screen saver: the quotations picked in Aphora drift across the screen.
Without arguments it opens its settings dialog.</source>
        <translation>Der Bildschirmschoner von Aphora: Die in Aphora gewählten Zitate ziehen über den Bildschirm.
Ohne Argumente öffnet er seinen Einstellungsdialog.</translation>
    </message>
    <message>
        <source>Shows the quotations full-screen until a key, a mouse button or a mouse move.</source>
        <translation>Zeigt die Zitate bildschirmfüllend bis zu einer Taste, einem Mausklick oder einer Mausbewegung.</translation>
    </message>
    <message>
        <source>Opens the settings dialog.</source>
        <translation>Öffnet den Einstellungsdialog.</translation>
    </message>
    <message>
        <source>/p NUMBER</source>
        <translation>/p NUMMER</translation>
    </message>
    <message>
        <source>Draws the preview into the X11 window of that decimal number.</source>
        <translation>Zeichnet die Vorschau in das X11-Fenster mit dieser Dezimalnummer.</translation>
    </message>
    <message>
        <source>| /p NUMBER</source>
        <translation>| /p NUMMER</translation>
    </message>
    <message>
        <source>/a NUMBER</source>
        <translation>/a NUMMER</translation>
    </message>
    <message>
        <source>Changes the screen saver password, for the window of that number.</source>
        <translation>Ändert das Kennwort des Bildschirmschoners, für das Fenster mit dieser Nummer.</translation>
    </message>
    <message>
        <source>| /a NUMBER]</source>
        <translation>| /a NUMMER]</translation>
    </message>
</context>
<context>
    <name>TSaverQuoteModel</name>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Quote text</source>
        <translation>Zitattext</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
</context>
<context>
    <name>TScrn</name>
    <message>
        <source>%1: the store %2 holds none</source>
        <translation>%1: die Ablage %2 enthält keine</translation>
    </message>
    <message>
        <source>%1: there is no store %2</source>
        <translation>%1: es gibt keine Ablage %2</translation>
    </message>
    <message>
        <source>No quotations to show</source>
        <translation>Keine Zitate zum Anzeigen</translation>
    </message>
</context>
<context>
    <name>TSearchResults</name>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jahr</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
</context>
<context>
    <name>TSetup</name>
    <message>
        <source>Kivo - Aphora / Screen saver settings</source>
        <translation>Kivo - Aphora / Bildschirmschoner-Einstellungen</translation>
    </message>
    <message>
        <source>Speed of movement</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message>
        <source>Still</source>
        <translation>Still</translation>
    </message>
    <message>
        <source>Slowish</source>
        <translation>Gemächlich</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Interval between quotes</source>
        <translation>Abstand zwischen Zitaten</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>From still to fast</source>
        <translation>Von still bis schnell</translation>
    </message>
    <message>
        <source>In seconds</source>
        <translation>In Sekunden</translation>
    </message>
    <message>
        <source>Sample text</source>
        <translation>Beispieltext</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Font size, style and colour</source>
        <translation>Schriftgröße, -stil und -farbe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The screen saver settings could not be saved.</source>
        <translation>Die Einstellungen des Bildschirmschoners konnten nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>TfAbout</name>
    <message>
        <source>Aphora  v.%1.%2</source>
        <translation>Aphora  v.%1.%2</translation>
    </message>
    <message>
        <source>Aphora - About</source>
        <translation>Aphora - Über</translation>
    </message>
    <message>
        <source>Aphora Support</source>
        <translation>Aphora-Kundendienst</translation>
    </message>
    <message>
        <source>Warning: this program is protected by copyright law. Copying or passing it on, in whole or in part, without the maker&apos;s permission is not allowed.</source>
        <translation>Warnung: Dieses Programm ist urheberrechtlich geschützt. Es ganz oder teilweise ohne die Erlaubnis des Herstellers zu kopieren oder weiterzugeben, ist nicht erlaubt.</translation>
    </message>
    <message>
        <source>Aphora website</source>
        <translation>Aphora-Website</translation>
    </message>
    <message>
        <source>Send an e-mail</source>
        <translation>E-Mail senden</translation>
    </message>
    <message>
        <source>Close this screen</source>
        <translation>Dieses Fenster schließen</translation>
    </message>
    <message>
        <source>M a k e   a   d i f f e r e n c e</source>
        <translation>E t w a s   b e w i r k e n</translation>
    </message>
    <message>
        <source>M a k e   a   d o n a t i o n   t o d a y</source>
        <translation>S p e n d e n   S i e   n o c h   h e u t e</translation>
    </message>
</context>
<context>
    <name>TfAphoraScreenSaverManager</name>
    <message>
        <source>Best fit</source>
        <translation>Optimal</translation>
    </message>
    <message>
        <source>Single line</source>
        <translation>Eine Zeile</translation>
    </message>
    <message>
        <source>Aphora - Screen saver organizer</source>
        <translation>Aphora - Bildschirmschoner-Auswahl</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>The library&apos;s categories</source>
        <translation>Die Kategorien der Bibliothek</translation>
    </message>
    <message>
        <source>Authors</source>
        <translation>Autoren</translation>
    </message>
    <message>
        <source>The authors of the selected category</source>
        <translation>Die Autoren der ausgewählten Kategorie</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Quotations available in the selected author</source>
        <translation>Verfügbare Zitate des ausgewählten Autors</translation>
    </message>
    <message>
        <source>The quotes that can be added to the screen saver</source>
        <translation>Die Zitate, die dem Bildschirmschoner hinzugefügt werden können</translation>
    </message>
    <message>
        <source>no quotes</source>
        <translation>keine Zitate</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Current quotations in the screen saver</source>
        <translation>Aktuelle Zitate im Bildschirmschoner</translation>
    </message>
    <message>
        <source>The quotes the screen saver shows</source>
        <translation>Die Zitate, die der Bildschirmschoner zeigt</translation>
    </message>
    <message>
        <source>There are no quotes in your screen saver</source>
        <translation>Ihr Bildschirmschoner enthält keine Zitate</translation>
    </message>
    <message>
        <source>Display settings</source>
        <translation>Anzeigeeinstellungen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source> All your screen saver quote data is automatically saved when you add or remove quotes.</source>
        <translation> Die Zitate Ihres Bildschirmschoners werden beim Hinzufügen und Entfernen automatisch gespeichert.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be created.</source>
        <translation>„%1“ konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be opened.</source>
        <translation>„%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The screen saver&apos;s quotes cannot be used: %1<byte value="xd"/>Quotes cannot be added to or removed from the screen saver until the file is mended or removed.</source>
        <translation>Die Zitate des Bildschirmschoners können nicht verwendet werden: %1<byte value="xd"/>Zitate können erst hinzugefügt oder entfernt werden, wenn die Datei repariert oder entfernt ist.</translation>
    </message>
    <message>
        <source>no quotes for %1</source>
        <translation>keine Zitate von %1</translation>
    </message>
    <message>
        <source>1 quote for %1</source>
        <translation>1 Zitat von %1</translation>
    </message>
    <message>
        <source>%1 quotes for %2</source>
        <translation>%1 Zitate von %2</translation>
    </message>
    <message>
        <source>There is 1 quote in your screen saver</source>
        <translation>Ihr Bildschirmschoner enthält 1 Zitat</translation>
    </message>
    <message>
        <source>There are %1 quotes in your screen saver</source>
        <translation>Ihr Bildschirmschoner enthält %1 Zitate</translation>
    </message>
    <message>
        <source>The screen saver&apos;s quote file cannot be used.</source>
        <translation>Die Zitatdatei des Bildschirmschoners kann nicht verwendet werden.</translation>
    </message>
    <message>
        <source>The quote could not be added to the screen saver.</source>
        <translation>Das Zitat konnte dem Bildschirmschoner nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>The quote was added to the screen saver, but its screen saver mark could not be set in the author file &quot;%1&quot;.</source>
        <translation>Das Zitat wurde dem Bildschirmschoner hinzugefügt, aber seine Markierung konnte in der Autorendatei „%1“ nicht gesetzt werden.</translation>
    </message>
    <message>
        <source>Are you sure you want to remove the selected quote(s) from the screen saver?</source>
        <translation>Wollen Sie die ausgewählten Zitate wirklich aus dem Bildschirmschoner entfernen?</translation>
    </message>
    <message>
        <source>1 of the selected quotes had already been removed from the screen saver by another program.</source>
        <translation>1 der ausgewählten Zitate hatte ein anderes Programm schon aus dem Bildschirmschoner entfernt.</translation>
    </message>
    <message>
        <source>%1 of the selected quotes had already been removed from the screen saver by another program.</source>
        <translation>%1 der ausgewählten Zitate hatte ein anderes Programm schon aus dem Bildschirmschoner entfernt.</translation>
    </message>
    <message>
        <source>The selected quote(s) could not all be removed from the screen saver.</source>
        <translation>Die ausgewählten Zitate konnten nicht alle aus dem Bildschirmschoner entfernt werden.</translation>
    </message>
    <message>
        <source>The quote(s) were removed from the screen saver, but their screen saver mark could not be cleared because the author file is damaged:</source>
        <translation>Die Zitate wurden aus dem Bildschirmschoner entfernt, aber ihre Markierung konnte nicht gelöscht werden, weil die Autorendatei beschädigt ist:</translation>
    </message>
</context>
<context>
    <name>TfCFG</name>
    <message>
        <source>Kivo - Aphora / Screen saver settings</source>
        <translation>Kivo - Aphora / Bildschirmschoner-Einstellungen</translation>
    </message>
    <message>
        <source>Speed of movement</source>
        <translation>Geschwindigkeit der Bewegung</translation>
    </message>
    <message>
        <source>Still</source>
        <translation>Still</translation>
    </message>
    <message>
        <source>Slowish</source>
        <translation>Gemächlich</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Schnell</translation>
    </message>
    <message>
        <source>Interval between quotes</source>
        <translation>Abstand zwischen Zitaten</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Sample text</source>
        <translation>Beispieltext</translation>
    </message>
    <message>
        <source>Font size, style and colour</source>
        <translation>Schriftgröße, -stil und -farbe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The screen saver settings could not be saved.</source>
        <translation>Die Einstellungen des Bildschirmschoners konnten nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>TfChooseAuthor</name>
    <message>
        <source>Choose an Author</source>
        <translation>Autor wählen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Authors</source>
        <translation>Autoren</translation>
    </message>
    <message>
        <source>The authors of the current category</source>
        <translation>Die Autoren der aktuellen Kategorie</translation>
    </message>
    <message>
        <source>No authors listed</source>
        <translation>Keine Autoren aufgeführt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>%1 Authors listed</source>
        <translation>%1 Autoren aufgeführt</translation>
    </message>
</context>
<context>
    <name>TfChooseCategory</name>
    <message>
        <source>Move to</source>
        <translation>Verschieben nach</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>The category to move to</source>
        <translation>Die Kategorie, in die verschoben wird</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TfEditAuthors</name>
    <message>
        <source>Kivo - Aphora / Edit Author</source>
        <translation>Kivo - Aphora / Autor bearbeiten</translation>
    </message>
    <message>
        <source>Authors name</source>
        <translation>Name des Autors</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>This author already exists, please enter a different name.</source>
        <translation>Diesen Autor gibt es schon, bitte geben Sie einen anderen Namen ein.</translation>
    </message>
</context>
<context>
    <name>TfFirstStart</name>
    <message>
        <source>Kivo - Aphora / Fill your library</source>
        <translation>Kivo - Aphora / Bibliothek füllen</translation>
    </message>
    <message>
        <source>Your library is empty. Aphora can fill it with quotations to start with; you can change or delete them later like any other.</source>
        <translation>Ihre Bibliothek ist leer. Aphora kann sie für den Anfang mit Zitaten füllen; Sie können sie später wie alle anderen ändern oder löschen.</translation>
    </message>
    <message>
        <source>The starter collection: %1 quotations by philosophers, poets, scientists, statesmen and writers</source>
        <translation>Die Startsammlung: %1 Zitate von Philosophen, Dichtern, Wissenschaftlern, Staatsleuten und Schriftstellern</translation>
    </message>
    <message>
        <source>%1 (%2 quotations)</source>
        <translation>%1 (%2 Zitate)</translation>
    </message>
    <message>
        <source>No fortune files are installed on this computer.</source>
        <translation>Auf diesem Computer sind keine Fortune-Dateien installiert.</translation>
    </message>
    <message>
        <source>Fortune files installed on this computer (each goes into a category of its own under &quot;Fortunes&quot;):</source>
        <translation>Auf diesem Computer installierte Fortune-Dateien (jede kommt in eine eigene Kategorie unter „Fortunes“):</translation>
    </message>
    <message>
        <source>Fortune files</source>
        <translation>Fortune-Dateien</translation>
    </message>
    <message>
        <source>Fill the library</source>
        <translation>Bibliothek füllen</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>%v of %m files</source>
        <translation>%v von %m Dateien</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
    <message>
        <source>Filling your library. Cancel stops after the author being written; what came in until then is kept.</source>
        <translation>Ihre Bibliothek wird gefüllt. Abbrechen hält nach dem Autor an, der gerade geschrieben wird; was bis dahin kam, bleibt.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>File %1 of %2: %3</source>
        <translation>Datei %1 von %2: %3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>%1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>, %1 not read</source>
        <translation>, %1 nicht gelesen</translation>
    </message>
    <message>
        <source>Refused, and why:</source>
        <translation>Abgelehnt, und warum:</translation>
    </message>
    <message>
        <source>Files not read, and why:</source>
        <translation>Nicht gelesene Dateien, und warum:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is filed as &quot;%2&quot;</source>
        <translation>„%1“ ist als „%2“ abgelegt</translation>
    </message>
    <message>
        <source>Author names changed so that they can be file names (a &quot;/&quot; becomes &quot;∕&quot;, U+2215):</source>
        <translation>Autorennamen, die geändert wurden, damit sie Dateinamen sein können (aus „/“ wird „∕“, U+2215):</translation>
    </message>
    <message>
        <source>Not UTF-8, read as Latin-1:</source>
        <translation>Nicht UTF-8, als Latin-1 gelesen:</translation>
    </message>
    <message>
        <source>%1 quotation was already in the library and left out.</source>
        <translation>%1 Zitat war schon in der Bibliothek und wurde ausgelassen.</translation>
    </message>
    <message>
        <source>%1 quotations were already in the library and left out.</source>
        <translation>%1 Zitate waren schon in der Bibliothek und wurden ausgelassen.</translation>
    </message>
    <message>
        <source>The filling was cancelled after %1 of %2; what came in is kept. %3 quotation came into the library, %4 refused</source>
        <translation>Das Füllen wurde nach %1 von %2 abgebrochen; was schon hereingekommen ist, bleibt. %3 Zitat kam in die Bibliothek, %4 abgelehnt</translation>
    </message>
    <message>
        <source>The filling was cancelled after %1 of %2; what came in is kept. %3 quotations came into the library, %4 refused</source>
        <translation>Das Füllen wurde nach %1 von %2 abgebrochen; was schon hereingekommen ist, bleibt. %3 Zitate kamen in die Bibliothek, %4 abgelehnt</translation>
    </message>
    <message>
        <source>%1 quotation came into the library from %2, %3 refused</source>
        <translation>%1 Zitat kam aus %2 in die Bibliothek, %3 abgelehnt</translation>
    </message>
    <message>
        <source>%1 quotations came into the library from %2, %3 refused</source>
        <translation>%1 Zitate kamen aus %2 in die Bibliothek, %3 abgelehnt</translation>
    </message>
</context>
<context>
    <name>TfPreview</name>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Kivo - Aphora / Print Preview</source>
        <translation>Kivo - Aphora / Druckvorschau</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Vorige Seite</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>Zoom to width</source>
        <translation>Auf Breite zoomen</translation>
    </message>
    <message>
        <source>Zoom to fit</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>Zoom to 100%</source>
        <translation>Auf 100 % zoomen</translation>
    </message>
    <message>
        <source>Printer settings</source>
        <translation>Druckereinstellungen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>The pages as they will be printed</source>
        <translation>Die Seiten, wie sie gedruckt werden</translation>
    </message>
    <message>
        <source>Export to PDF…</source>
        <translation>Als PDF exportieren…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>No printer installed ... printing disabled !</source>
        <translation>Kein Drucker installiert ... Drucken nicht möglich!</translation>
    </message>
    <message>
        <source>Export to PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>The report could not be written to &quot;%1&quot;.</source>
        <translation>Der Bericht konnte nicht nach „%1“ geschrieben werden.</translation>
    </message>
    <message>
        <source>Quotations from %1</source>
        <translation>Zitate von %1</translation>
    </message>
</context>
<context>
    <name>TfRandomQuote</name>
    <message>
        <source>Kivo - Aphora / Random Quote</source>
        <translation>Kivo - Aphora / Zufälliges Zitat</translation>
    </message>
    <message>
        <source>Another quote</source>
        <translation>Noch ein Zitat</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>TfSearch</name>
    <message>
        <source>Aphora Search</source>
        <translation>Aphora-Suche</translation>
    </message>
    <message>
        <source> BC</source>
        <translation> v. Chr.</translation>
    </message>
    <message>
        <source>Choose a categories</source>
        <translation>Eine Kategorie wählen</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Case sensitive</source>
        <translation>Groß-/Kleinschreibung beachten</translation>
    </message>
    <message>
        <source>Whole Words</source>
        <translation>Ganze Wörter</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>New search</source>
        <translation>Neue Suche</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Search from category</source>
        <translation>Suchen ab Kategorie</translation>
    </message>
    <message>
        <source>Author name</source>
        <translation>Name des Autors</translation>
    </message>
    <message>
        <source>Quotes containing text</source>
        <translation>Zitate mit dem Text</translation>
    </message>
    <message>
        <source> Search Results</source>
        <translation> Suchergebnisse</translation>
    </message>
    <message>
        <source>Go to author</source>
        <translation>Zum Autor</translation>
    </message>
    <message>
        <source>Goes to the selected author in that category</source>
        <translation>Geht zum ausgewählten Autor in seiner Kategorie</translation>
    </message>
    <message>
        <source>Copy quote</source>
        <translation>Zitat kopieren</translation>
    </message>
    <message>
        <source>Copies the select quote to the clipboard</source>
        <translation>Kopiert das ausgewählte Zitat in die Zwischenablage</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>Suchergebnisse</translation>
    </message>
    <message>
        <source>The authors and quotes found, in the order found</source>
        <translation>Die gefundenen Autoren und Zitate in der Reihenfolge des Fundes</translation>
    </message>
    <message>
        <source>Quote text</source>
        <translation>Zitattext</translation>
    </message>
    <message>
        <source>Go to Author</source>
        <translation>Zum Autor</translation>
    </message>
    <message>
        <source>Copy quote to clipboard</source>
        <translation>Zitat in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>searching...</source>
        <translation>suche...</translation>
    </message>
    <message>
        <source> %1 author(s) found</source>
        <translation> %1 Autor(en) gefunden</translation>
    </message>
    <message>
        <source> %1 quote(s) found</source>
        <translation> %1 Zitat(e) gefunden</translation>
    </message>
    <message>
        <source>Searching...%1</source>
        <translation>Suche...%1</translation>
    </message>
    <message>
        <source>Scanning document %1...</source>
        <translation>Durchsuche Dokument %1...</translation>
    </message>
    <message>
        <source>Could not read %1: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source> %1 file(s) could not be read</source>
        <translation> %1 Datei(en) konnten nicht gelesen werden</translation>
    </message>
</context>
<context>
    <name>TfSettings</name>
    <message>
        <source>Aphora - Settings</source>
        <translation>Aphora - Einstellungen</translation>
    </message>
    <message>
        <source>Load on startup</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Load minimized</source>
        <translation>Minimiert starten</translation>
    </message>
    <message>
        <source>Load normal</source>
        <translation>Normal starten</translation>
    </message>
    <message>
        <source>Always minimize to system tray</source>
        <translation>Immer in den Infobereich minimieren</translation>
    </message>
    <message>
        <source>Show mouse tooltip hints</source>
        <translation>Tooltips anzeigen</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Back up the library when Aphora closes, into:</source>
        <translation>Die Bibliothek beim Schließen von Aphora sichern, nach:</translation>
    </message>
    <message>
        <source>The folder that keeps the ten newest backups</source>
        <translation>Der Ordner mit den zehn neuesten Sicherungen</translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation>Sicherungsordner</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <source>Back up into</source>
        <translation>Sichern nach</translation>
    </message>
</context>
<context>
    <name>aphora::TAuthorPane</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>A copy made by the sync tool. Select it to merge it into %1.</source>
        <translation>Eine Kopie des Abgleichprogramms. Wählen Sie sie, um sie mit %1 zusammenzuführen.</translation>
    </message>
</context>
</TS>
