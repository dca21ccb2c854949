/*
 * Checks OrnRecord by itself, without any layout file. SetFieldCount lays out empty slots,
 * DefineField fills them by number, ReadFields then cuts a line of text into the values by start
 * and length, and ClearValues empties them again. Slots that were never defined stay null, so the
 * tests leave one empty here and there to show that lookups, reading and clearing pass over it.
 * Texts are Windows-1252 bytes, and the messages are built from them as wide text.
 */
#include <gtest/gtest.h>

#include <string>

#include "layouts/Record.h"

namespace {

// A record of `count` slots with fields 0..count-1 of length 5, one after
// the other, aliased F0, F1, ...
std::unique_ptr<OrnRecord> MakeRecord(std::int32_t count) {
    // The starts follow from 1 + 5 * i, as positions count from 1: F0 begins at 1, F1 at 6, F2 at
    // 11. A count of 0 gives a record with a name and no slots.
    auto record = std::make_unique<OrnRecord>();
    record->FRecName = "MOVIMENTI";
    record->SetFieldCount(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string alias = "F" + std::to_string(i);
        record->DefineField(i, "Campo", alias.c_str(), 5, 1 + 5 * i, "ftString");
    }
    return record;
}

TEST(RecordTest, NewRecordIsEmpty) {
    OrnRecord record;
    EXPECT_EQ(record.FFieldCount, 0);
    EXPECT_FALSE(record.FCaseSensitive);
    EXPECT_TRUE(record.FFields.empty());
    EXPECT_EQ(record.FRecId, "");
    EXPECT_EQ(record.FRecName, "");
    EXPECT_EQ(record.FOptions.FFlags, 0u);
}

TEST(RecordTest, SetFieldCountReplacesFieldsWithEmptySlots) {
    auto record = MakeRecord(3);
    // Even a smaller count keeps nothing: fields 0 and 1 would still fit but are dropped with the
    // rest. The count therefore has to be set before the fields are defined.
    record->SetFieldCount(2);
    EXPECT_EQ(record->FFieldCount, 2);
    ASSERT_EQ(record->FFields.size(), 2u);
    EXPECT_EQ(record->FFields[0], nullptr);
    EXPECT_EQ(record->FFields[1], nullptr);

    record->FreeFields();
    EXPECT_EQ(record->FFieldCount, 0);
    EXPECT_TRUE(record->FFields.empty());

    // A negative count is taken as 0, so FFieldCount and the size of FFields stay equal.
    record->SetFieldCount(-4);
    EXPECT_EQ(record->FFieldCount, 0);
    EXPECT_TRUE(record->FFields.empty());
}

TEST(RecordTest, DefineFieldSetsEveryPart) {
    OrnRecord record;
    record.SetFieldCount(3);
    // The alias may carry the rest of the line after it: it ends at the first blank, so "
    // TYPE=ftFloat" falls away, and the type is taken from the last argument. The quote at the end
    // of the description is dropped too.
    ASSERT_TRUE(record.DefineField(1, "Importo riga\"", "IMPORTO_RIGA TYPE=ftFloat", 12, 30, "ftFloat"));
    const OrnField* field = record.FFields[1].get();
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->Description(), "Importo riga");
    EXPECT_STREQ(field->Alias(), "IMPORTO_RIGA");
    EXPECT_EQ(field->FLength, 12);
    EXPECT_EQ(field->FStart, 30);
    EXPECT_EQ(field->FType->FCode, ftFloat);
    EXPECT_EQ(field->FValue, "");
    EXPECT_EQ(record.FFields[0], nullptr);
    EXPECT_EQ(record.FFields[2], nullptr);

    // Null type text gives ftString; the form without a type gives ftUnknown.
    ASSERT_TRUE(record.DefineField(0, nullptr, nullptr, 1, 1, nullptr));
    EXPECT_EQ(record.FFields[0]->FType->FCode, ftString);
    EXPECT_EQ(record.FFields[0]->Description(), nullptr);
    EXPECT_EQ(record.FFields[0]->Alias(), nullptr);
    ASSERT_TRUE(record.DefineField(2, "D", "A", 1, 1));
    EXPECT_EQ(record.FFields[2]->FType->FCode, ftUnknown);
    EXPECT_EQ(record.FOptions.FFlags, 0u);
}

TEST(RecordTest, RedefiningKeepsValueAndUnnamedParts) {
    OrnRecord record;
    record.SetFieldCount(1);
    ASSERT_TRUE(record.DefineField(0, "Conto", "CONTO", 9, 1, "ftString"));
    OrnField* field = record.FFields[0].get();
    field->FValue = "460151051";

    // Null leaves the description and alias as they were, while length, start and type are
    // overwritten each time. The field object is the same one, so pointers to it survive and the
    // value stays, even where it is longer than the new length, as here with nine characters
    // against 4.
    ASSERT_TRUE(record.DefineField(0, nullptr, nullptr, 4, 7, "ftInteger"));
    EXPECT_EQ(record.FFields[0].get(), field);
    EXPECT_EQ(field->FValue, "460151051");
    EXPECT_STREQ(field->Description(), "Conto");
    EXPECT_STREQ(field->Alias(), "CONTO");
    EXPECT_EQ(field->FLength, 4);
    EXPECT_EQ(field->FStart, 7);
    EXPECT_EQ(field->FType->FCode, ftInteger);

    ASSERT_TRUE(record.DefineField(0, "Sottoconto", "SOTTOCONTO", 4, 7, "ftInteger"));
    EXPECT_STREQ(field->Description(), "Sottoconto");
    EXPECT_STREQ(field->Alias(), "SOTTOCONTO");
}

TEST(RecordTest, DefineFieldOutsideTableFailsAndSetsBitZero) {
    // The table has slots 0 to 4, so 5 is the first number past the end. DefineField does not grow
    // the table for it.
    for (const std::int32_t number : {5, -1, 99}) {
        OrnRecord record;
        record.SetFieldCount(5);
        EXPECT_FALSE(record.DefineField(number, "D", "A", 1, 1, "ftString")) << number;
        EXPECT_TRUE(record.FOptions.Has(0)) << number;
        // Bit 0 alone gives the value 1, so no other bit was set along with it.
        EXPECT_EQ(record.FOptions.FFlags, 1u) << number;
        EXPECT_EQ(record.FFieldCount, 5);
        for (const auto& slot : record.FFields) {
            EXPECT_EQ(slot, nullptr) << number;
        }
        // The bit stays after a later success.
        EXPECT_TRUE(record.DefineField(0, "D", "A", 1, 1, "ftString"));
        EXPECT_TRUE(record.FOptions.Has(0));
    }
}

TEST(RecordTest, GetFieldInsideTable) {
    OrnRecord record;
    record.SetFieldCount(5);
    record.DefineField(2, "D", "A", 1, 1);
    // Compared with the slot itself: the record keeps ownership and the caller gets a plain
    // pointer, which SetFieldCount or FreeFields makes invalid.
    EXPECT_EQ(record.GetField(2), record.FFields[2].get());
    EXPECT_NE(record.GetField(2), nullptr);
    // Null has two meanings, a slot never defined and a number outside the table, so a caller that
    // must tell them apart has to check the number.
    EXPECT_EQ(record.GetField(0), nullptr);  // never defined
    EXPECT_EQ(record.GetField(4), nullptr);
}

// Outside the table: null, the text kept for the caller.
TEST(RecordTest, GetFieldOutsideTableAnswersNull) {
    auto record = MakeRecord(5);
    EXPECT_EQ(record->GetField(-1), nullptr);
    EXPECT_EQ(record->GetField(5), nullptr);
    // The smallest integer has no positive counterpart, which makes it a good test of both the
    // range check and the message below.
    EXPECT_EQ(record->GetField(INT32_MIN), nullptr);
    EXPECT_EQ(OrnRecord::FieldOutOfRangeText(-1), L"Tentativo di lettura del campo n.-1");
    EXPECT_EQ(OrnRecord::FieldOutOfRangeText(INT32_MIN), L"Tentativo di lettura del campo n.-2147483648");
}

TEST(RecordTest, IndexOfFieldIgnoresCaseOfAsciiLetters) {
    OrnRecord record;
    record.SetFieldCount(6);
    record.DefineField(1, "D", nullptr, 1, 1);  // no alias
    record.DefineField(2, "D", "MOV_NO", 1, 1);
    record.DefineField(3, "D", "CONTO", 1, 1);
    record.DefineField(4, "D", "mov_no", 1, 1);    // same alias, higher number
    record.DefineField(5, "D", "CITT\xC0", 1, 1);  // CITTÀ
    // Slot 0 stays empty.
    EXPECT_EQ(record.IndexOfField("mov_no"), 2);
    EXPECT_EQ(record.IndexOfField("MOV_NO"), 2);
    EXPECT_EQ(record.IndexOfField("Conto"), 3);
    EXPECT_EQ(record.IndexOfField("MOV"), -1);
    EXPECT_EQ(record.IndexOfField("MOV_NO_"), -1);
    // No field here has an empty alias, and one with a null alias does not count as such.
    EXPECT_EQ(record.IndexOfField(""), -1);
    EXPECT_EQ(record.IndexOfField(nullptr), -1);
    // Only A-Z fold: à is not À.
    EXPECT_EQ(record.IndexOfField("CITT\xC0"), 5);
    EXPECT_EQ(record.IndexOfField("citt\xE0"), -1);

    // With case significant, the same two slots are told apart: "mov_no" now gives 4.
    record.FCaseSensitive = true;
    EXPECT_EQ(record.IndexOfField("mov_no"), 4);
    EXPECT_EQ(record.IndexOfField("MOV_NO"), 2);
    EXPECT_EQ(record.IndexOfField("conto"), -1);
}

// Aliases longer than eight characters that differ only after the eighth.
TEST(RecordTest, IndexOfFieldComparesLongAliasesWhole) {
    OrnRecord record;
    record.SetFieldCount(5);
    // The first eight characters, TIPO_ACC, are common to all five aliases apart from case. Slot 1
    // differs at the ninth, slot 3 at the twelfth and last, and slot 0 goes on after the searched
    // text, so a comparison that stops early would answer with a wrong slot.
    record.DefineField(0, "D", "TIPO_ACCOUNT_X", 1, 1);
    record.DefineField(1, "D", "TIPO_ACCXUNT", 1, 1);
    record.DefineField(2, "D", "TIPO_ACCOUNT", 1, 1);
    record.DefineField(3, "D", "TIPO_ACCOUNX", 1, 1);
    record.DefineField(4, "D", "tipo_accouny", 1, 1);
    EXPECT_EQ(record.IndexOfField("tipo_account"), 2);
    EXPECT_EQ(record.IndexOfField("TIPO_ACCOUNx"), 3);
    EXPECT_EQ(record.IndexOfField("TIPO_ACCOUNY"), 4);
    EXPECT_EQ(record.IndexOfField("TIPO_ACCOUNZ"), -1);
    EXPECT_EQ(record.IndexOfField("TIPO_ACCOUN"), -1);
    record.FCaseSensitive = true;
    EXPECT_EQ(record.IndexOfField("TIPO_ACCOUNY"), -1);
    EXPECT_EQ(record.IndexOfField("tipo_accouny"), 4);
    EXPECT_EQ(record.IndexOfField("TIPO_ACCOUNT"), 2);
}

TEST(RecordTest, EmptyAliasIsFoundOnlyByEmptyText) {
    OrnRecord record;
    record.SetFieldCount(2);
    record.DefineField(0, "D", nullptr, 1, 1);
    // The alias ends at its first blank, and here the blank comes first, so what is stored is an
    // empty text. Slot 0 has no alias at all and is passed over, which makes the answer 1.
    record.DefineField(1, "D", " BLANK", 1, 1);
    EXPECT_EQ(record.IndexOfField(""), 1);
}

TEST(RecordTest, FindFieldAnswersTheFieldOrNullBesideTheText) {
    auto record = MakeRecord(3);
    EXPECT_EQ(record->FindField("f1"), record->FFields[1].get());
    EXPECT_EQ(record->FindField("IMPORTO_RIGA"), nullptr);
    // The search itself only gives null; the message is made on request from the text and the
    // record name. Both are converted from Windows-1252, so \xC0 becomes U+00C0.
    EXPECT_EQ(OrnRecord::UnknownFieldText("IMPORTO_RIGA", record->FRecName),
              L"Campo IMPORTO_RIGA non previsto sul record MOVIMENTI");
    record->FRecName = "Movimenti \xE8";
    EXPECT_EQ(record->FindField("CITT\xC0"), nullptr);
    EXPECT_EQ(OrnRecord::UnknownFieldText("CITT\xC0", record->FRecName),
              L"Campo CITT\u00C0 non previsto sul record Movimenti \u00E8");
    EXPECT_EQ(record->FFieldCount, 3);
    EXPECT_EQ(record->FOptions.FFlags, 0u);
}

TEST(RecordTest, SetIdTurnsFirstBackslashBIntoBlank) {
    const struct {
        const char* text;
        // The last case holds two backslashes and a b: the first backslash stays, and the second
        // forms the pair with the b, leaving a backslash and a blank. A lone backslash, or one
        // after the b, is not a pair and is kept.
        const char* id;
    } cases[] = {{"X\\bY", "X Y"}, {"A\\bB\\bC", "A B\\bC"}, {"\\b", " "}, {"ABC", "ABC"},
                 {"\\", "\\"},     {"b\\", "b\\"},           {"", ""},     {"\\\\b", "\\ "}};
    for (const auto& c : cases) {
        OrnRecord record;
        record.SetId(c.text);
        EXPECT_EQ(record.FRecId, c.id) << c.text;
    }
}

TEST(RecordTest, ClearValuesEmptiesFromFirstNumber) {
    const struct {
        std::int32_t first;
        const char* kept;  // '1' where field i keeps its value
    } cases[] = {{0, "0000"}, {2, "1100"}, {3, "1110"}, {4, "1111"}, {99, "1111"}, {-5, "0000"}};
    for (const auto& c : cases) {
        auto record = MakeRecord(4);
        // This also drops the four fields made by MakeRecord, so the loop below has to define them
        // again.
        record->SetFieldCount(5);  // slot 4 stays empty
        for (std::int32_t i = 0; i < 4; ++i) {
            record->DefineField(i, "D", "A", 5, 1);
            record->FFields[static_cast<std::size_t>(i)]->FValue = "valore";
        }
        record->ClearValues(c.first);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(record->FFields[i]->FValue, c.kept[i] == '1' ? "valore" : "")
                << "first " << c.first << ", field " << i;
        }
    }
}

TEST(RecordTest, ReadFieldsCutsTextByStartAndLength) {
    // A field takes positions start to start + length - 1, counted from 1 and limited to the text.
    // Start 8 with length 5 wants 8 to 12 and gets HIJ. Positions before 1 use up length without
    // giving characters: start 0 with length 3 covers 0, 1 and 2 and gives AB, and start -4 with
    // length 10 covers -4 to 5 and gives ABCDE.
    const struct {
        std::int32_t start;
        std::int32_t length;
        const char* value;
    } cases[] = {{1, 4, "ABCD"}, {11, 3, ""}, {8, 5, "HIJ"}, {10, 1, "J"},      {10, 9, "J"},
                 {3, 0, ""},     {3, -2, ""}, {0, 3, "AB"},  {-4, 10, "ABCDE"}, {1, 10, "ABCDEFGHIJ"}};
    OrnRecord record;
    record.SetFieldCount(static_cast<std::int32_t>(std::size(cases)) + 1);  // last slot empty
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        record.DefineField(static_cast<std::int32_t>(i), "D", "A", cases[i].length, cases[i].start);
        // The old value shows that a field with nothing to read is emptied and not left alone.
        record.FFields[i]->FValue = "stale";
    }
    record.ReadFields("ABCDEFGHIJ");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(record.FFields[i]->FValue, cases[i].value)
            << "start " << cases[i].start << ", length " << cases[i].length;
    }
    EXPECT_EQ(record.FFields.back(), nullptr);
}

TEST(RecordTest, ReadFieldsKeepsWindows1252Bytes) {
    OrnRecord record;
    record.SetFieldCount(2);
    record.DefineField(0, "D", "A", 3, 1);
    record.DefineField(1, "D", "B", 3, 4);
    // \x81 and \x9D have no character assigned in Windows-1252, so a reader that converted the
    // text on the way could lose them. Lengths count bytes.
    record.ReadFields("\x80\xE8\x81\x9D\xFF!");
    EXPECT_EQ(record.FFields[0]->FValue, "\x80\xE8\x81");
    EXPECT_EQ(record.FFields[1]->FValue, "\x9D\xFF!");
}

TEST(RecordTest, ReadFieldsOfBufferSliceStopsAtItsEnd) {
    OrnRecord record;
    record.SetFieldCount(3);
    record.DefineField(0, "D", "A", 5, 8);
    record.DefineField(1, "D", "B", 5, 11);
    record.DefineField(2, "D", "C", 4, 1);
    const std::string buffer = std::string("ABCDEFGHIJ") + "KLMNO";
    // The bytes KLMNO follow the slice in memory. Without respect for its end, the first field
    // would read HIJKL and the second KLMNO.
    record.ReadFields(std::string_view(buffer).substr(0, 10));
    EXPECT_EQ(record.FFields[0]->FValue, "HIJ");
    EXPECT_EQ(record.FFields[1]->FValue, "");
    // As with NUL-terminated text, a NUL ends the value.
    record.ReadFields(std::string_view("AB\0DEF", 6));
    EXPECT_EQ(record.FFields[2]->FValue, "AB");
}

TEST(RecordTest, ReadFieldsWithoutFieldsDoesNothing) {
    OrnRecord record;
    record.SetFieldCount(0);
    record.ReadFields("ABCDEFGHIJ");
    // A null text with no slots to fill leaves the count and the flags as they were.
    record.ReadFields(static_cast<const char*>(nullptr));
    EXPECT_EQ(record.FFieldCount, 0);
    EXPECT_EQ(record.FOptions.FFlags, 0u);
}

TEST(RecordTest, ReadFieldsReusesValueBuffers) {
    OrnRecord record;
    record.SetFieldCount(1);
    record.DefineField(0, "D", "A", 40, 1);
    // Both texts are longer than what a std::string usually holds inside itself, so the value has
    // a buffer of its own, and the 30 characters fit into the room left by the 40.
    const std::string first(40, 'x');
    record.ReadFields(first.c_str());
    const char* buffer = record.FFields[0]->FValue.data();
    record.ClearValues(0);
    const std::string second(30, 'y');
    record.ReadFields(second.c_str());
    EXPECT_EQ(record.FFields[0]->FValue, second);
    // The same address means that clearing kept the buffer and reading wrote into it, which spares
    // an allocation per field when many lines are read.
    EXPECT_EQ(record.FFields[0]->FValue.data(), buffer);
}

TEST(RecordTest, AssignCopiesDefinitionWithoutTypesOrValues) {
    OrnRecord source;
    source.SetId("X\\bY\\bZ");  // FRecId is now X Y\bZ
    source.FRecName = "MOVIMENTI";
    source.FCaseSensitive = true;
    source.SetFieldCount(3);
    source.DefineField(0, "Importo", "IMPORTO", 12, 1, "ftFloat");
    source.DefineField(2, "Data", "DATA", 8, 13, "ftDate");
    source.FFields[0]->FValue = "1,5";
    source.FFields[2]->FValue = "20250101";

    OrnRecord copy;
    // Gives the target more slots than the source, to show that its old fields go and do not
    // remain behind the copied ones.
    copy.SetFieldCount(7);
    copy.DefineField(6, "Vecchio", "VECCHIO", 1, 1);
    copy.Assign(source);

    // SetId changes one \b per pass: the source went from X\bY\bZ to X Y\bZ, and the copy turns
    // the second one too. An identifier with two pairs thus differs between source and copy.
    EXPECT_EQ(copy.FRecId, "X Y Z");  // the copied id goes through SetId again
    EXPECT_EQ(copy.FRecName, "MOVIMENTI");
    EXPECT_TRUE(copy.FCaseSensitive);
    ASSERT_EQ(copy.FFieldCount, 3);
    ASSERT_EQ(copy.FFields.size(), 3u);
    EXPECT_EQ(copy.FFields[1], nullptr);
    for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
        const OrnField* from = source.FFields[i].get();
        const OrnField* to = copy.FFields[i].get();
        ASSERT_NE(to, nullptr);
        EXPECT_NE(to, from);
        // The type is not carried over, so a copy has to be given its types again before they are
        // relied on.
        EXPECT_EQ(to->FType->FCode, ftUnknown) << i;
        EXPECT_EQ(to->FValue, "") << i;
        EXPECT_EQ(to->FStart, from->FStart) << i;
        EXPECT_EQ(to->FLength, from->FLength) << i;
        EXPECT_STREQ(to->Description(), from->Description()) << i;
        EXPECT_STREQ(to->Alias(), from->Alias()) << i;
    }
    EXPECT_EQ(source.FFields[0]->FValue, "1,5");
    EXPECT_EQ(source.FFields[2]->FType->FCode, ftDate);

    // Assigning a record to itself must leave the fields in place; setting the count first would
    // have dropped the very fields to be copied.
    copy.Assign(copy);
    EXPECT_EQ(copy.FFieldCount, 3);
    EXPECT_STREQ(copy.FFields[2]->Alias(), "DATA");
}

TEST(RecordTest, ErrorTexts) {
    // Codes 0 and 1 are the record's own, and others get the general text, including 31, the
    // highest bit, and -1. The blank at the end of some texts is part of them and is compared too.
    const struct {
        std::int32_t code;
        const char* text;
        const wchar_t* wide;
    } cases[] = {
        {0, "Numero di campo esterno all'intervallo dichiarato", L"Numero di campo esterno all'intervallo dichiarato"},
        {1, "Superata la dimensione dichiarata per il record ", L"Superata la dimensione dichiarata per il record "},
        {2, "Errore non definito ", L"Errore non definito "},
        {31, "Errore non definito ", L"Errore non definito "},
        {-1, "Errore non definito ", L"Errore non definito "},
    };
    OrnRecord record;
    for (const auto& c : cases) {
        EXPECT_STREQ(record.ErrorText(c.code), c.text) << c.code;
        EXPECT_STREQ(record.ErrorTextW(c.code), c.wide) << c.code;
    }
}

}  // namespace
