<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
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
    <name>TMainForm</name>
    <message>
        <source>Kivo - Aphora</source>
        <translation>Kivo - Aphora</translation>
    </message>
    <message>
        <source>The library folder "%1" could not be made.</source>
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
        <source>The library's categories, the bin of deleted items below them</source>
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
        <source>Warning: this program is protected by copyright law. Copying or passing it on, in whole or in part, without the maker's permission is not allowed.</source>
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
    <name>aphora::TAuthorPane</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
</TS>
