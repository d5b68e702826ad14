// Checks the built-in catalogue, purchase lists, formations and texts cell by
// cell against fixtures typed independently from the design tables, so a
// typing slip in either copy shows up as a mismatch naming table, row and column.

#include "data/globalGamedata.h"

#include "support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Data = GlobalGameData;

// One fixture file: a header row and the data rows, every cell as text.
struct CsvTable {
    std::string name;
    std::vector<std::string> header;
    // Data records without the header, so rows[0] is the second record of the file. A row may
    // differ in length from the header, because LoadCsv reports that but keeps the row.
    std::vector<std::vector<std::string>> rows;

    // Searches for the exact, case-sensitive name and returns the first match, so a repeated
    // header name hides the later column. The result is -1 when the name is absent, which callers
    // must test before using it as an index.
    int ColumnOf(const std::string& column) const
    {
        for (size_t i = 0; i < header.size(); ++i) {
            if (header[i] == column) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Looks a cell up by column name. A missing column records a test failure and yields a shared
    // empty string, so the caller can go on to the next cell. The row number is not checked and
    // must be below rows.size().
    const std::string& Cell(size_t row, const std::string& column) const
    {
        // Static because the function returns a reference; an ordinary local would be gone before
        // the caller could read it.
        static const std::string MISSING;
        const int index = ColumnOf(column);
        // The second test covers a row with fewer cells than the header; it is reported with the
        // same message as an unknown column.
        if (index < 0 || static_cast<size_t>(index) >= rows[row].size()) {
            ADD_FAILURE() << name << ": no column " << column;
            return MISSING;
        }
        return rows[row][index];
    }
};

// Splits CSV text into records: fields separated by commas, a quoted field may
// hold commas and line ends, and "" inside quotes stands for one quote.
std::vector<std::vector<std::string>> SplitCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    // Set by any character, quote or comma of the current record and cleared at its line end. It
    // tells a last record without a closing line end from the nothing that follows a final one.
    bool fieldStarted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote must be tested before the lone one, or its first half would end
            // the field. The extra step of i skips the second half.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            // The quote itself is not stored, and it may also open in the middle of a field:
            // ab"c,d" gives the single field abc,d.
            quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            // A comma closes a field even when nothing was read, so a,,b gives three fields with
            // an empty one in the middle.
            record.push_back(field);
            field.clear();
            fieldStarted = true;
        } else if (c == '\n') {
            // A blank line becomes a record with one empty field rather than being skipped.
            // LoadCsv then reports it when the header has more than one column.
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            fieldStarted = false;
        } else if (c != '\r') {
            // Carriage returns outside quotes are dropped, so CRLF and LF files split alike.
            // Inside quotes they stay part of the text.
            field += c;
            fieldStarted = true;
        }
    }
    // Stores a last record that lacks a line end. For the text a,b the comma has stored a, while b
    // still waits in field; after a closing line end both are empty and no extra record is added.
    if (fieldStarted || !record.empty()) {
        record.push_back(field);
        records.push_back(record);
    }
    return records;
}

// Reads one fixture and takes its first record as the header. A file that cannot be opened or
// holds no records fails the test and gives a table without header or rows, so callers need no
// check of their own before looping over it.
CsvTable LoadCsv(const std::string& name)
{
    CsvTable table;
    table.name = name;
    // ZV_TEST_DATA_DIR must expand to a string literal, since it is joined to the slash as
    // adjacent literals. Binary mode leaves line ends as stored and SplitCsv handles them.
    std::ifstream file(std::string(ZV_TEST_DATA_DIR "/") + name + ".csv", std::ios::binary);
    if (!file) {
        ADD_FAILURE() << "cannot open fixture " << name << ".csv";
        return table;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto records = SplitCsv(text.str());
    if (records.empty()) {
        ADD_FAILURE() << "fixture " << name << ".csv is empty";
        return table;
    }
    table.header = records.front();
    // The check above guarantees a first record, so begin() + 1 is valid; a file with a header
    // alone gives no rows.
    table.rows.assign(records.begin() + 1, records.end());
    for (size_t i = 0; i < table.rows.size(); ++i) {
        // An unquoted comma inside a text adds a cell and shifts the later ones under the wrong
        // headers. Reporting the count here names the cause beside the mismatches that follow from
        // it.
        if (table.rows[i].size() != table.header.size()) {
            ADD_FAILURE() << name << " fixture row " << i << " has " << table.rows[i].size()
                          << " cells, header has " << table.header.size();
        }
    }
    return table;
}

using FieldValue = std::variant<int, float, bool, std::string>;

// Pairs a field name with a function that reads the field from a record, so the same comparison
// code serves every record type. The type held by the returned FieldValue decides how CellMatches
// reads the fixture text.
template <typename Row>
struct Column {
    // FIELD fills this with a string literal, which lives for the whole program and needs no
    // owner.
    const char* name;
    std::function<FieldValue(const Row&)> read;
};

// The column header is the field name, so a fixture column can only be
// compared with the field of that very name.
#define FIELD(Row, member) \
    Column<Row> { #member, [](const Row& r) -> FieldValue { return r.member; } }

// Writes a value for a failure message. Flags use the same yes and no as the fixtures, and texts
// are put in quotes so that leading or trailing spaces can be seen.
std::string Describe(const FieldValue& value)
{
    std::ostringstream out;
    if (std::holds_alternative<int>(value)) {
        out << std::get<int>(value);
    } else if (std::holds_alternative<float>(value)) {
        // Nine significant digits are enough to tell any two different floats apart. The default
        // six would print 0.1f as 0.1, while this prints 0.100000001.
        out << std::setprecision(9) << std::get<float>(value);
    } else if (std::holds_alternative<bool>(value)) {
        out << (std::get<bool>(value) ? "yes" : "no");
    } else {
        out << '"' << std::get<std::string>(value) << '"';
    }
    return out.str();
}

// Compares one fixture cell with a field: ints exactly, floats as the single
// value the fixture text parses to, flags as yes/no, texts byte for byte.
bool CellMatches(const std::string& cell, const FieldValue& value)
{
    // stoi and stof throw invalid_argument for text that is no number and out_of_range for one
    // that does not fit. Both derive from logic_error, so a malformed or empty cell counts as a
    // mismatch instead of ending the test.
    try {
        size_t used = 0;
        if (std::holds_alternative<int>(value)) {
            const int expected = std::stoi(cell, &used);
            // stoi stops at the first character it cannot use, so 12x would pass as 12 without the
            // length test: used is 2 while the cell has 3 characters.
            return used == cell.size() && expected == std::get<int>(value);
        }
        if (std::holds_alternative<float>(value)) {
            const float expected = std::stof(cell, &used);
            // Parsing straight to float lets the comparison be exact: the cell 0.1 and a field set
            // from 0.1f give the same float, whereas 0.1 parsed as a double would differ from the
            // field.
            return used == cell.size() && expected == std::get<float>(value);
        }
    } catch (const std::logic_error&) {
        return false;
    }
    if (std::holds_alternative<bool>(value)) {
        // Another spelling, such as Yes or 1, matches neither flag value and so fails.
        return (cell == "yes" && std::get<bool>(value)) || (cell == "no" && !std::get<bool>(value));
    }
    return cell == std::get<std::string>(value);
}

// Columns that place a fixture row (its row, list or position) rather than
// hold a field value.
const std::set<std::string> KEY_COLUMNS = { "row", "list", "index", "group", "wingmen", "slot", "tileRow" };

// Returns a pointer into columns, valid while that vector is unchanged, or null when no field
// bears the name. Lookup is by name, so the order of the fields need not follow the fixture.
template <typename Row>
const Column<Row>* FindColumn(const std::vector<Column<Row>>& columns, const std::string& header)
{
    for (const Column<Row>& candidate : columns) {
        if (header == candidate.name) {
            return &candidate;
        }
    }
    return nullptr;
}

// A fixture column that names no field would otherwise go unchecked.
template <typename Row>
void ExpectColumnsKnown(const CsvTable& csv, const std::vector<Column<Row>>& columns)
{
    for (const std::string& header : csv.header) {
        // Key columns are let through because they hold positions, which the callers check or use
        // for selecting rows.
        if (KEY_COLUMNS.count(header) == 0 && FindColumn(columns, header) == nullptr) {
            ADD_FAILURE() << csv.name << ": no field for fixture column " << header;
        }
    }
}

// A field whose column was dropped from its fixtures would otherwise go unchecked.
template <typename Row>
void ExpectFieldsHaveColumns(const std::vector<CsvTable>& csvs, const std::vector<Column<Row>>& columns)
{
    for (const Column<Row>& column : columns) {
        bool found = false;
        for (const CsvTable& csv : csvs) {
            // One fixture with the column is enough, since a table may keep its numbers in one
            // file and its long texts in another.
            found = found || csv.ColumnOf(column.name) >= 0;
        }
        if (!found) {
            // front() needs at least one table in the list, so callers must not pass an empty one.
            ADD_FAILURE() << csvs.front().name << ": no fixture column for field " << column.name;
        }
    }
}

// Compares a record in the columns that this fixture has, and carries on after a bad cell so that
// one run lists all mismatches of the row. Unknown columns are skipped without a word, so callers
// pair it with ExpectColumnsKnown and ExpectFieldsHaveColumns, which report them.
template <typename Row>
void ExpectRowMatches(const CsvTable& csv, size_t csvRow, const Row& actual,
    const std::vector<Column<Row>>& columns, const std::string& where)
{
    for (const std::string& header : csv.header) {
        const Column<Row>* column = FindColumn(columns, header);
        if (KEY_COLUMNS.count(header) != 0 || column == nullptr) {
            continue;
        }
        const std::string& cell = csv.Cell(csvRow, header);
        const FieldValue value = column->read(actual);
        if (!CellMatches(cell, value)) {
            ADD_FAILURE() << csv.name << " " << where << " column " << header << ": fixture "
                          << cell << ", code " << Describe(value);
        }
    }
}

// A table whose fixture row i is catalogue row i, its fields spread over one
// or more fixtures (numbers in one, long texts in another).
template <typename Row>
void ExpectTableMatches(const std::vector<std::string>& fixtures, const std::vector<Row>& actual,
    const std::vector<Column<Row>>& columns)
{
    // The tables are kept to the end because a field can be called uncovered once all its fixtures
    // have been loaded, not before.
    std::vector<CsvTable> csvs;
    for (const std::string& fixture : fixtures) {
        const CsvTable csv = LoadCsv(fixture);
        ExpectColumnsKnown(csv, columns);
        // A count mismatch does not stop the test. The loop is bounded by both sizes, so 10
        // catalogue rows against 9 fixture rows still get rows 0 to 8 compared.
        EXPECT_EQ(actual.size(), csv.rows.size()) << fixture << ": row count";
        for (size_t i = 0; i < csv.rows.size() && i < actual.size(); ++i) {
            // Rows are paired by position, and the written number proves the pairing. Without it,
            // a row left out in the middle would show up as a flood of unrelated mismatches.
            EXPECT_EQ(csv.Cell(i, "row"), std::to_string(i)) << fixture << ": rows out of order";
            ExpectRowMatches(csv, i, actual[i], columns, "row " + std::to_string(i));
        }
        csvs.push_back(csv);
    }
    ExpectFieldsHaveColumns(csvs, columns);
}

// The fixture rows whose key columns hold the given values, in file order;
// their position column must count 0, 1, 2 ...
std::vector<size_t> RowsWhere(const CsvTable& csv, const std::vector<std::pair<std::string, std::string>>& keys,
    const std::string& position)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < csv.rows.size(); ++i) {
        bool all = true;
        for (const auto& [column, value] : keys) {
            // Keys are compared as text, so a row written as 01 is not found under 1.
            all = all && csv.Cell(i, column) == value;
        }
        if (all) {
            // found.size() is the position this match should carry: 0 for the first, 1 for the
            // second. A gap or swap is reported, but the row is still returned and compared.
            EXPECT_EQ(csv.Cell(i, position), std::to_string(found.size())) << csv.name << ": entries out of order";
            found.push_back(i);
        }
    }
    return found;
}

// Every fixture row must be claimed by some list the test knows, so a
// misspelt list name in a fixture cannot go unchecked.
void ExpectAllRowsClaimed(const CsvTable& csv, size_t claimed)
{
    // Callers add up the sizes of their RowsWhere results. Their key sets do not overlap, so each
    // row counts at most once: with 40 rows and one misspelt list name, claimed is 39 and the test
    // fails.
    EXPECT_EQ(claimed, csv.rows.size()) << csv.name << ": rows naming no known list or row";
}

// Shared by the hull and capital mount fixtures. Their row, list and index columns are absent here
// because RowsWhere uses them to place a mount.
const std::vector<Column<Data::WeaponPlacement>> PLACEMENT_COLUMNS = {
    FIELD(Data::WeaponPlacement, x),
    FIELD(Data::WeaponPlacement, y),
};

// Joins a name from the fixture's list column to a pointer to the matching vector member, so one
// loop can read several lists from each record.
template <typename Record>
using MountList = std::pair<const char*, std::vector<Data::WeaponPlacement> Record::*>;

// One fixture holds the mounts of all records, told apart by its row and list columns. Each pair
// of record and list is looked up in turn, and an empty list in the code must have no fixture
// rows.
template <typename Record>
void ExpectMountsMatch(const std::string& fixture, const std::vector<Record>& records,
    const std::vector<MountList<Record>>& lists)
{
    const CsvTable csv = LoadCsv(fixture);
    ExpectColumnsKnown(csv, PLACEMENT_COLUMNS);
    ExpectFieldsHaveColumns({ csv }, PLACEMENT_COLUMNS);
    size_t claimed = 0;
    for (size_t row = 0; row < records.size(); ++row) {
        for (const auto& [listName, member] : lists) {
            const auto& mounts = records[row].*member;
            const auto expected = RowsWhere(csv, { { "row", std::to_string(row) }, { "list", listName } }, "index");
            claimed += expected.size();
            EXPECT_EQ(mounts.size(), expected.size()) << fixture << " row " << row << " " << listName << ": count";
            for (size_t i = 0; i < expected.size() && i < mounts.size(); ++i) {
                ExpectRowMatches(csv, expected[i], mounts[i], PLACEMENT_COLUMNS,
                    "row " + std::to_string(row) + " " + listName + "[" + std::to_string(i) + "]");
            }
        }
    }
    ExpectAllRowsClaimed(csv, claimed);
}

using StringList = std::pair<const char*, std::vector<std::string> Data::*>;

// Lists of texts read side by side: fixture column c, entry i is entry i of its list.
void ExpectStringListsMatch(const Data& data, const std::string& fixture, const std::vector<StringList>& lists)
{
    const CsvTable csv = LoadCsv(fixture);
    for (const auto& [column, member] : lists) {
        const std::vector<std::string>& actual = data.*member;
        // Each column is held to the full row count, so lists that share a fixture must be equally
        // long.
        EXPECT_EQ(actual.size(), csv.rows.size()) << fixture << " " << column << ": entry count";
        for (size_t i = 0; i < csv.rows.size() && i < actual.size(); ++i) {
            EXPECT_EQ(csv.Cell(i, "index"), std::to_string(i)) << fixture << ": entries out of order";
            EXPECT_EQ(actual[i], csv.Cell(i, column)) << fixture << " entry " << i << " column " << column;
        }
    }
}

// Builds the record from an empty working folder, so no settings, key or
// font file of the machine running the test takes part.
std::unique_ptr<Data> BuildCatalogue()
{
    // An empty folder, so no settings, key or font file takes part.
    const TempFolder folder("zv-catalogue");
    // Made before the folder check so that the failure path can return a real, if unfilled,
    // object: Catalogue dereferences the result without testing for null.
    auto data = std::make_unique<Data>();
    if (!folder.Made()) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return data;
    }
    // It needs a name, since an unnamed temporary would end at the semicolon, before InitMe runs.
    // Locals are destroyed in reverse order, so inFolder goes before folder.
    const WorkingDirectory inFolder(folder.Root());
    data->InitMe();
    return data;
}

// Builds the record on the first call and shares it among the tests, which just read it. A failure
// to make the folder is therefore recorded in whichever test calls this first, while later ones
// compare against the unfilled object.
const Data& Catalogue()
{
    static const std::unique_ptr<Data> data = BuildCatalogue();
    return *data;
}

} // namespace

TEST(CatalogueFixtures, HullTypesMatch)
{
    // A new member to be checked needs both a FIELD line here and a fixture column. With one of
    // the two missing, the test fails and names the field or column without a partner.
    const std::vector<Column<Data::ShipChassisInfo>> columns = {
        FIELD(Data::ShipChassisInfo, forwardGunSlots),
        FIELD(Data::ShipChassisInfo, energyBombSlots),
        FIELD(Data::ShipChassisInfo, mineLayerSlots),
        FIELD(Data::ShipChassisInfo, missleLauncherSlots),
        FIELD(Data::ShipChassisInfo, powerPlantSlots),
        FIELD(Data::ShipChassisInfo, energyStoreSlots),
        FIELD(Data::ShipChassisInfo, texture),
        FIELD(Data::ShipChassisInfo, width),
        FIELD(Data::ShipChassisInfo, height),
        FIELD(Data::ShipChassisInfo, hullPoints),
        FIELD(Data::ShipChassisInfo, shipClass),
        FIELD(Data::ShipChassisInfo, name),
        FIELD(Data::ShipChassisInfo, sizeLabel),
        FIELD(Data::ShipChassisInfo, description),
        FIELD(Data::ShipChassisInfo, unusedText),
        FIELD(Data::ShipChassisInfo, unusedValue),
    };
    ExpectTableMatches({ "chassis" }, Catalogue().shipChassisInfo, columns);
    // Mounts have a fixture of their own because a hull can carry any number of them, while the
    // chassis fixture has one row per hull.
    ExpectMountsMatch<Data::ShipChassisInfo>("chassis_mounts", Catalogue().shipChassisInfo,
        {
            { "forwardGunMounts", &Data::ShipChassisInfo::forwardGunMounts },
            { "energyBombMounts", &Data::ShipChassisInfo::energyBombMounts },
            { "missleLauncherMounts", &Data::ShipChassisInfo::missleLauncherMounts },
            { "mineLayerMounts", &Data::ShipChassisInfo::mineLayerMounts },
        });
}

TEST(CatalogueFixtures, CapitalShipMatches)
{
    const std::vector<Column<Data::StaticCapitalInfo>> columns = {
        FIELD(Data::StaticCapitalInfo, forwardGunSlots),
        FIELD(Data::StaticCapitalInfo, energyBombSlots),
        FIELD(Data::StaticCapitalInfo, mineLayerSlots),
        FIELD(Data::StaticCapitalInfo, missleLauncherSlots),
        FIELD(Data::StaticCapitalInfo, powerPlantSlots),
        FIELD(Data::StaticCapitalInfo, energyStoreSlots),
        FIELD(Data::StaticCapitalInfo, width),
        FIELD(Data::StaticCapitalInfo, height),
        FIELD(Data::StaticCapitalInfo, hullPoints),
    };
    const auto& capitals = Catalogue().staticCapitalShips;
    ExpectTableMatches({ "capital" }, capitals, columns);
    // A fixture row under any list name other than these stays unclaimed and fails the test.
    ExpectMountsMatch<Data::StaticCapitalInfo>("capital_mounts", capitals,
        {
            { "forwardGunMounts", &Data::StaticCapitalInfo::forwardGunMounts },
            { "energyBombMounts", &Data::StaticCapitalInfo::energyBombMounts },
            { "missleLauncherMounts", &Data::StaticCapitalInfo::missleLauncherMounts },
        });

    // hullTiles is a grid for each capital, so a fixture record stands for one tile, placed by
    // row, tileRow and index.
    const CsvTable tiles = LoadCsv("capital_hull_tiles");
    size_t claimed = 0;
    for (size_t row = 0; row < capitals.size(); ++row) {
        const auto& hullTiles = capitals[row].hullTiles;
        size_t tileRow = 0;
        // The fixture does not state how many tile rows there are, so they are asked for in turn
        // until one has no entries. tileRow is declared outside the loop because its final value
        // is that count: entries for 0, 1 and 2 leave it at 3.
        for (;; ++tileRow) {
            const auto expected = RowsWhere(tiles, { { "row", std::to_string(row) }, { "tileRow", std::to_string(tileRow) } }, "index");
            if (expected.empty()) {
                break;
            }
            claimed += expected.size();
            // ASSERT ends the test here because the following lines index hullTiles with tileRow.
            ASSERT_LT(tileRow, hullTiles.size()) << "capital_hull_tiles row " << row << ": tile rows";
            EXPECT_EQ(hullTiles[tileRow].size(), expected.size()) << "capital_hull_tiles tile row " << tileRow;
            for (size_t i = 0; i < expected.size() && i < hullTiles[tileRow].size(); ++i) {
                EXPECT_TRUE(CellMatches(tiles.Cell(expected[i], "texture"), hullTiles[tileRow][i]))
                    << "capital_hull_tiles row " << row << " tile " << tileRow << "," << i
                    << ": fixture " << tiles.Cell(expected[i], "texture") << ", code " << hullTiles[tileRow][i];
            }
        }
        // Catches tile rows in the code beyond those of the fixture; the opposite case has already
        // stopped at the ASSERT.
        EXPECT_EQ(hullTiles.size(), tileRow) << "capital_hull_tiles row " << row << ": tile rows";
    }
    // This also finds gaps: with tile rows 0, 1 and 3 the search ends at 2, and the entries of 3
    // stay unclaimed.
    ExpectAllRowsClaimed(tiles, claimed);
}

TEST(CatalogueFixtures, ComponentRowsMatch)
{
    const std::vector<Column<Data::EnergyStorageInfo>> storeColumns = {
        FIELD(Data::EnergyStorageInfo, capacity),
        FIELD(Data::EnergyStorageInfo, shipHitDamage),
        FIELD(Data::EnergyStorageInfo, shipHitChance),
        FIELD(Data::EnergyStorageInfo, shipHitRange),
        FIELD(Data::EnergyStorageInfo, price),
        FIELD(Data::EnergyStorageInfo, name),
        FIELD(Data::EnergyStorageInfo, hoverText),
        FIELD(Data::EnergyStorageInfo, description),
    };
    // Both fixtures carry their own row column, since ExpectTableMatches checks each one
    // separately against the same catalogue rows.
    ExpectTableMatches({ "energy_stores", "energy_store_texts" }, Catalogue().energyStorageInfo, storeColumns);

    const std::vector<Column<Data::PowerPlantInfo>> plantColumns = {
        FIELD(Data::PowerPlantInfo, energyGeneration),
        FIELD(Data::PowerPlantInfo, shipHitDamage),
        FIELD(Data::PowerPlantInfo, shipHitChance),
        FIELD(Data::PowerPlantInfo, shipHitRange),
        FIELD(Data::PowerPlantInfo, price),
        FIELD(Data::PowerPlantInfo, name),
        FIELD(Data::PowerPlantInfo, hoverText),
        FIELD(Data::PowerPlantInfo, description),
    };
    ExpectTableMatches({ "power_plants", "power_plant_texts" }, Catalogue().powerPlantInfo, plantColumns);

    const std::vector<Column<Data::EngineInfo>> engineColumns = {
        FIELD(Data::EngineInfo, energyDraw),
        FIELD(Data::EngineInfo, turnRate),
        FIELD(Data::EngineInfo, acceleration),
        FIELD(Data::EngineInfo, topSpeed),
        FIELD(Data::EngineInfo, starvedTurnRate),
        FIELD(Data::EngineInfo, starvedAcceleration),
        FIELD(Data::EngineInfo, starvedTopSpeed),
        FIELD(Data::EngineInfo, price),
        FIELD(Data::EngineInfo, name),
        FIELD(Data::EngineInfo, hoverText),
        FIELD(Data::EngineInfo, description),
    };
    ExpectTableMatches({ "engines", "engine_texts" }, Catalogue().engineInfo, engineColumns);
}

// The fifteen fields every weapon record begins with.
template <typename Row>
std::vector<Column<Row>> WeaponHeadColumns()
{
    // Row needs no common base, just members with these names. A record type that lacks one fails
    // to compile.
    return {
        FIELD(Row, shipHitDamage),
        FIELD(Row, cooldown),
        FIELD(Row, shipHitChance),
        FIELD(Row, shipHitRange),
        FIELD(Row, lifetime),
        FIELD(Row, size),
        FIELD(Row, hullDamageMin),
        FIELD(Row, hullDamageMax),
        FIELD(Row, energyDamageMin),
        FIELD(Row, energyDamageMax),
        FIELD(Row, spread),
        FIELD(Row, texture),
        FIELD(Row, energyCost),
        FIELD(Row, speed),
        FIELD(Row, bounces),
    };
}

// The explosion, glow and text fields shared by bombs, missiles and mines.
template <typename Row>
std::vector<Column<Row>> WeaponTailColumns()
{
    // Guns do not use this list: their test names its own fields, with lengthScale and altSound
    // and without the explosion ones.
    return {
        FIELD(Row, velocityInheritance),
        FIELD(Row, price),
        FIELD(Row, explosionAnimation),
        FIELD(Row, explosionFrames),
        FIELD(Row, explosionSize),
        FIELD(Row, glow),
        FIELD(Row, glowRed),
        FIELD(Row, glowGreen),
        FIELD(Row, glowBlue),
        FIELD(Row, glowAlpha),
        FIELD(Row, glowSize),
        FIELD(Row, name),
        FIELD(Row, hoverText),
        FIELD(Row, description),
    };
}

// Takes first by value, so the extended list is a copy and the caller's own stays as it was. Row
// is deduced from first, which is what allows second to be written as a plain braced list.
template <typename Row>
std::vector<Column<Row>> Joined(std::vector<Column<Row>> first, const std::vector<Column<Row>>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(CatalogueFixtures, WeaponRowsMatch)
{
    using Gun = Data::ForwardWeaponInfo;
    const auto gunColumns = Joined(WeaponHeadColumns<Gun>(),
        {
            FIELD(Gun, glow),
            FIELD(Gun, glowRed),
            FIELD(Gun, glowGreen),
            FIELD(Gun, glowBlue),
            FIELD(Gun, glowAlpha),
            FIELD(Gun, glowSize),
            FIELD(Gun, lengthScale),
            FIELD(Gun, velocityInheritance),
            FIELD(Gun, price),
            FIELD(Gun, name),
            FIELD(Gun, hoverText),
            FIELD(Gun, description),
            FIELD(Gun, altSound),
        });
    ExpectTableMatches({ "forward_guns", "forward_gun_texts" }, Catalogue().forwardWeaponsInfo, gunColumns);

    using Bomb = Data::EnergyBombInfo;
    const auto bombColumns = Joined(WeaponHeadColumns<Bomb>(), WeaponTailColumns<Bomb>());
    ExpectTableMatches({ "energy_bombs", "energy_bomb_texts" }, Catalogue().energyBombsInfo, bombColumns);

    using Missile = Data::MissleLauncherInfo;
    // The inner call joins head and tail, and the outer one adds the three fields that bombs lack.
    const auto missileColumns = Joined(Joined(WeaponHeadColumns<Missile>(), WeaponTailColumns<Missile>()),
        {
            FIELD(Missile, acceleration),
            FIELD(Missile, accelerationFrames),
            FIELD(Missile, turnRate),
        });
    ExpectTableMatches({ "missile_launchers", "missile_launcher_texts" }, Catalogue().missleLaunchersInfo, missileColumns);

    using Mine = Data::MineLayerInfo;
    const auto mineColumns = Joined(Joined(WeaponHeadColumns<Mine>(), WeaponTailColumns<Mine>()),
        {
            FIELD(Mine, acceleration),
            FIELD(Mine, accelerationFrames),
            FIELD(Mine, turnRate),
        });
    ExpectTableMatches({ "mine_layers", "mine_layer_texts" }, Catalogue().mineLayersInfo, mineColumns);
}

// Shells sit in a list of varying length inside each missile record, so RowsWhere gathers them by
// missile row. A missile without shells must have no fixture rows.
TEST(CatalogueFixtures, ChildMissileListsMatch)
{
    using Shell = Data::PostDeathShell;
    const std::vector<Column<Shell>> columns = {
        FIELD(Shell, kind),
        FIELD(Shell, missileType),
        FIELD(Shell, angleOffset),
        FIELD(Shell, extraTurnRate),
        FIELD(Shell, owner),
        FIELD(Shell, x),
        FIELD(Shell, y),
        FIELD(Shell, consumed),
        FIELD(Shell, parentAngle),
    };
    const CsvTable csv = LoadCsv("post_death_shells");
    ExpectColumnsKnown(csv, columns);
    ExpectFieldsHaveColumns({ csv }, columns);
    const auto& missiles = Catalogue().missleLaunchersInfo;
    size_t claimed = 0;
    for (size_t row = 0; row < missiles.size(); ++row) {
        const auto& shells = missiles[row].postDeathShells;
        const auto expected = RowsWhere(csv, { { "row", std::to_string(row) } }, "index");
        claimed += expected.size();
        EXPECT_EQ(shells.size(), expected.size()) << "post_death_shells missile row " << row << ": count";
        for (size_t i = 0; i < expected.size() && i < shells.size(); ++i) {
            ExpectRowMatches(csv, expected[i], shells[i], columns,
                "missile row " + std::to_string(row) + " shell " + std::to_string(i));
        }
    }
    ExpectAllRowsClaimed(csv, claimed);
}

// Here the row column holds the list entry under test, not a position. ExpectRowMatches would skip
// it as a key column, so the cell goes to CellMatches directly.
TEST(CatalogueFixtures, PurchaseListsMatch)
{
    const std::vector<std::pair<const char*, std::vector<int> Data::*>> lists = {
        { "quickBattleForwardGuns", &Data::quickBattleForwardGuns },
        { "quickBattleEnergyBombs", &Data::quickBattleEnergyBombs },
        { "quickBattleMissleLaunchers", &Data::quickBattleMissleLaunchers },
        { "quickBattleMineLaunchers", &Data::quickBattleMineLaunchers },
        { "quickBattlePowerPlants", &Data::quickBattlePowerPlants },
        { "quickBattleEnergyStores", &Data::quickBattleEnergyStores },
        { "quickBattleEngines", &Data::quickBattleEngines },
    };
    const CsvTable csv = LoadCsv("purchase_lists");
    size_t claimed = 0;
    for (const auto& [listName, member] : lists) {
        const std::vector<int>& actual = Catalogue().*member;
        const auto expected = RowsWhere(csv, { { "list", listName } }, "index");
        claimed += expected.size();
        EXPECT_EQ(actual.size(), expected.size()) << "purchase_lists " << listName << ": entry count";
        for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
            EXPECT_TRUE(CellMatches(csv.Cell(expected[i], "row"), actual[i]))
                << "purchase_lists " << listName << " entry " << i << " column row: fixture "
                << csv.Cell(expected[i], "row") << ", code " << actual[i];
        }
    }
    // A misspelt list name shows up twice: as a short count for the intended list and as an
    // unclaimed row here.
    ExpectAllRowsClaimed(csv, claimed);
}

TEST(CatalogueFixtures, FormationsMatch)
{
    using Formation = Data::Formation;
    const std::vector<Column<Formation>> columns = {
        FIELD(Formation, gridX),
        FIELD(Formation, gridY),
        FIELD(Formation, unusedFlag),
    };
    constexpr size_t GROUPS = 3;
    constexpr size_t MOST_WINGMEN = 3;
    const CsvTable csv = LoadCsv("formations");
    ExpectColumnsKnown(csv, columns);
    ExpectFieldsHaveColumns({ csv }, columns);
    const auto& formations = Catalogue().formations;
    // The sizes are asserted, not just expected, because the loops below index formations by these
    // constants.
    ASSERT_EQ(formations.size(), GROUPS);
    size_t claimed = 0;
    for (size_t group = 0; group < GROUPS; ++group) {
        ASSERT_EQ(formations[group].size(), MOST_WINGMEN) << "formations group " << group;
        // wingmen counts from 1, as in the fixture, while the vector counts from 0: the entry for
        // 2 wingmen is formations[group][1].
        for (size_t wingmen = 1; wingmen <= MOST_WINGMEN; ++wingmen) {
            const auto& slots = formations[group][wingmen - 1];
            const auto expected = RowsWhere(csv,
                { { "group", std::to_string(group) }, { "wingmen", std::to_string(wingmen) } }, "slot");
            claimed += expected.size();
            EXPECT_EQ(slots.size(), expected.size()) << "formations group " << group << " wingmen " << wingmen;
            for (size_t i = 0; i < expected.size() && i < slots.size(); ++i) {
                ExpectRowMatches(csv, expected[i], slots[i], columns,
                    "group " + std::to_string(group) + " wingmen " + std::to_string(wingmen) + " slot " + std::to_string(i));
            }
        }
    }
    ExpectAllRowsClaimed(csv, claimed);
}

// Texts are compared by position, so reordering a list in the code without reordering its fixture
// fails even when the texts are the same.
TEST(CatalogueFixtures, MessageAndNameListsMatch)
{
    const Data& data = Catalogue();
    ExpectStringListsMatch(data, "ship_kill_messages",
        { { "middle", &Data::shipKillMiddles }, { "end", &Data::shipKillEnds } });
    ExpectStringListsMatch(data, "killed_by_capital_messages",
        { { "middle", &Data::killedByCapitalMiddles }, { "end", &Data::killedByCapitalEnds } });
    ExpectStringListsMatch(data, "capital_kill_messages",
        { { "middle", &Data::capitalKillMiddles }, { "end", &Data::capitalKillEnds } });
    ExpectStringListsMatch(data, "capital_lost_messages",
        { { "start", &Data::capitalLostStarts }, { "end", &Data::capitalLostEnds } });
    ExpectStringListsMatch(data, "quit_messages", { { "text", &Data::quitMessages } });
    ExpectStringListsMatch(data, "entrance_messages", { { "text", &Data::entranceMessages } });
    ExpectStringListsMatch(data, "bot_names", { { "name", &Data::botNames } });
    ExpectStringListsMatch(data, "capital_ship_names", { { "name", &Data::capitalShipNames } });
}

// The menu fixture is numbered by index, while ExpectTableMatches asks for a row column, so the
// same checks are written out here.
TEST(CatalogueFixtures, RespawnMenuMatches)
{
    using Item = Data::MenuItem;
    const std::vector<Column<Item>> columns = {
        FIELD(Item, label),
        FIELD(Item, hint),
    };
    const CsvTable csv = LoadCsv("menu_items");
    ExpectColumnsKnown(csv, columns);
    ExpectFieldsHaveColumns({ csv }, columns);
    const auto& menu = Catalogue().quickBattleMainMenu;
    EXPECT_EQ(menu.size(), csv.rows.size()) << "menu_items: item count";
    for (size_t i = 0; i < csv.rows.size() && i < menu.size(); ++i) {
        EXPECT_EQ(csv.Cell(i, "index"), std::to_string(i)) << "menu_items: items out of order";
        ExpectRowMatches(csv, i, menu[i], columns, "item " + std::to_string(i));
    }
}
