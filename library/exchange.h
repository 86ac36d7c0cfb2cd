// SPDX-License-Identifier: GPL-3.0-or-later
// Quotations in and out of the library in the formats other programs read and write: CSV as
// spreadsheets save it, one JSON document with every field of every quotation, and Markdown and
// HTML documents to read. Fortune files have their own reader (library/fortune.h); this layer
// names the formats, guesses one from a file's content, files quotations under their categories
// and authors, and gathers them for writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/fortune.h"
#include "library/quotes.h"

namespace aphora {

enum class TExchangeFormat { Fortune, Clippings, Csv, Json, Markdown, Html, Aphdb };

// The format of a name given on a command line ("fortune", "clippings", "csv", "json", "markdown",
// "html", "aphdb": another author file).
std::optional<TExchangeFormat> ExchangeFormatNamed(std::string_view name);
// The format a file's first bytes show: a JSON document, an e-reader's clippings, a CSV header
// naming a text and an author column, else a fortune file.
TExchangeFormat GuessExchangeFormat(std::string_view head);

// A quotation with the author and category it belongs to.
struct TExchangeQuote {
  std::string Category;  // the category path below the place it is filed in ("Poets/Romantic"); "" for it
  std::string Author;
  TQuote Quote;          // its text with LF line breaks while it is exchanged
};

// The rows of a CSV file (RFC 4180: quoted fields may hold separators, quotes as "" and line
// breaks; UTF-8 with or without a byte-order mark; "," or ";" as the header row shows). The header
// names the columns, letter case aside: author, text (or quote, quotation), category, year,
// rating, source. A row without text or author is left out, and `refused` gets one line for it
// with its line number. Throws TLibraryError when the header names no text or no author column.
// `latin1`, when given, is set when the file was not UTF-8 and was read as Latin-1.
std::vector<TExchangeQuote> ReadCsv(std::string_view bytes, std::vector<std::string>* refused, bool* latin1 = nullptr);
// The CSV of the quotations: the header "author,text,category,year,rating,source", then one row
// each, fields quoted where they must be, lines ended by CR LF.
std::string WriteCsv(const std::vector<TExchangeQuote>& quotes);

// The JSON document of the quotations, every field of each; and the quotations of such a
// document (TLibraryError when it is not one).
std::string WriteJson(const std::vector<TExchangeQuote>& quotes);
std::vector<TExchangeQuote> ReadJson(std::string_view bytes);

// One document to read, grouped by category and then by author, in the order given.
std::string WriteMarkdown(const std::vector<TExchangeQuote>& quotes);
std::string WriteHtml(const std::vector<TExchangeQuote>& quotes);

// Every quotation of the authors, with their categories as paths below `scopeFolder`'s category
// path `scopePath` (so that an export of "Poets" read back into another category keeps the
// categories below "Poets").
std::vector<TExchangeQuote> QuotationsOf(const std::vector<TAuthorRef>& authors, const std::string& scopePath);

// Files the quotations under `folder` (a category folder, which must exist): each in the category
// its path names below it (made when missing) and under its author (made when missing), all of
// one author in one update. A text already there (line breaks and surrounding blanks aside) is
// skipped, so that importing the same file twice adds nothing. Throws TLibraryError. The folders
// and author files it makes are noted in `made`, when given.
TImportResult ImportQuotations(const std::string& programFolder, const std::string& folder,
                               std::vector<TExchangeQuote> quotes, TMadeByCommand* made = nullptr);

// Merges the quotations of another author file `otherFile` (a sync tool's conflict copy, say) into
// the author `name` of the category folder `folder`, made when missing: a quotation whose text is
// already there (line breaks, blank lines and surrounding blanks aside) is skipped, every other is
// added with all its fields and its source, in one update, so that merging twice adds nothing.
// Throws TLibraryError, or the engine's error when `otherFile` is no author file. The author file it
// makes is noted in `made`, when given.
TImportResult MergeAuthorFile(const std::string& otherFile, const std::string& folder, const std::string& name,
                              TMadeByCommand* made = nullptr);

// The author another author file is merged into when none is named: the author a sync tool's
// conflict copy belongs to, else the author of that file's name.
std::string MergedAuthorName(const std::string& path);

// Files the quotations of one file, whose bytes are `bytes`, under `folder` (which must exist): in
// `format`, or the format its content shows. Fortune entries that name nobody go to `author`
// ("Unknown" when it is empty); another author file (`path`) is merged into `author`, or into the
// author MergedAuthorName gives when it is empty. An e-reader's notes come in only with `notes`. A CSV row that is refused
// gets a line in the result's Refused with `path` and its line number. `latin1` is set when the
// text was not UTF-8 and was read as Latin-1. Throws TLibraryError for a format that can only be
// written (Markdown, HTML) and for a file that is not what its format says. The folders and author
// files it makes are noted in `made`, when given.
TImportResult ImportFileBytes(const std::string& programFolder, const std::string& folder, const std::string& path,
                              std::string_view bytes, std::optional<TExchangeFormat> format, bool notes,
                              const std::string& author, bool* latin1, TMadeByCommand* made = nullptr);

}  // namespace aphora
