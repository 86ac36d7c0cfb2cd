<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QFontDialog</name>
    <message>
        <source>&amp;Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font st&amp;yle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Kivo - Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library folder &quot;%1&quot; could not be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add new quote	F11</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export selected author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy quote to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy this quote text to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all quotes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty the Deleted items bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show main toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a new category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the selected category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand all categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse all categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a new author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the selected author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit selected author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a new quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the selected quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search for a quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort in ascending order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort in descending order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort quotes by quote text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort quotes by rating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort quotes by year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Year of quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ScreenSaver indicator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font style and colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background colour of light rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light row back colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Background colour of dark rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark row back colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display a random quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Random quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screensaver display settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen saver manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screensaver manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch screen saver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Launch screensaver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screen saver organizer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screensaver organizer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Getting started with Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help on Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make a difference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customer Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Kivo Products</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a new category folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print selected quotes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show categories/authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide categories and authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aphora Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add new author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid background light row colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid background dark row colour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close and Exit Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View quote lines at a time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quotes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show columns</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change quote display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> lines</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toolbar row</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Categories toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library&apos;s categories, the bin of deleted items below them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CATEGORIES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authors toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The authors of the selected category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AUTHORS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quotes toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QUOTES</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text lines shown per quotation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quotes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The quotes of the selected author, with their year and rating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Kivo - Aphora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> no categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 1 category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> no authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 1 author</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> no quotes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 1 quote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Quotations by &lt;b&gt;%1&lt;/b&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 categories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 authors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 quotes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
