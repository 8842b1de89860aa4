// The billing statistics: the model's look-ups, counts and texts, and the run over a billing file
// (a hand-written CON file, the quarter prompt, the configuration rules, and seeded files against
// the literal algorithm).
#include "billing/BDT_Statistik.h"
#include "BillingFileGenerator.h"
#include "ReportRecorder.h"
#include "StatistikDump.h"
#include "StatistikReferenz.h"
#include "TestHelpers.h"
#include "text/FormatSettings.h"
#include "xdt/BDTDatei.h"

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::A;
using korvanta::test::DumpModel;
using korvanta::test::TReportRecorder;

namespace {

// ---- Model ----

TEST(BDTStatistikModel, LookupsKeepTheirLetterCaseRulesAndFirstMatch) {
    TBDT_Statistik s;
    TBDT_Praxen* praxen = s.BDT_Praxen();
    EXPECT_EQ(praxen->IndexOfBSNR(A("1")), -1);
    // Two practices that differ only in letter case are both added: Add does not look for an
    // existing one. The look-up ignores the case, fits both and gives the first, 0.
    TBDT_Derudi* a = praxen->Add(A("abc"));
    praxen->Add(A("ABC"));
    EXPECT_EQ(praxen->IndexOfBSNR(A("aBc")), 0);

    TBDT_Aerzte* aerzte = a->BDT_Aerzte();
    aerzte->Add(A("x1"));
    EXPECT_EQ(aerzte->IndexOfLANR(A("X1")), 0);
    EXPECT_EQ(aerzte->IndexOfLANR(A("x2")), -1);

    TBDT_Patienten* patienten = s.BDT_Patienten();
    TBDT_Patient* p = patienten->Add(A(""));
    p->SetPVSPatientennummer(A("A17"));
    // The patient number is compared with its letter case, unlike the practice, doctor, insurance
    // and case numbers in this test.
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("a17")), -1);
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("A17")), 0);
    TBDT_Patient* q = patienten->Add(A(""));
    q->SetVersicherungsnummerEGK(A("K99"));
    // Holds two case numbers, each closed by a semicolon. "X7" finds "x7", while "1" finds
    // nothing, because an entry has to match as a whole and "11" does not.
    q->SetScheinInkrement(A("11;x7;"));
    EXPECT_EQ(patienten->IndexOfVersicherungsnummer(A("k99")), 1);
    EXPECT_EQ(patienten->PatientOfScheinnummer(A("X7")), q);
    EXPECT_EQ(patienten->PatientOfScheinnummer(A("1")), nullptr);

    TBDT_Diagnosen* diagnosen = p->BDT_Diagnosen();
    // A diagnosis without a code is allowed in the list, but looking for the empty code gives -1
    // and not its index 0.
    diagnosen->Add(A(""), A("1"));
    diagnosen->Add(A("i10.9"), A("1"))->SetDauerDiagnose(true);
    EXPECT_EQ(diagnosen->IndexOfCodeEx(A(""), false), -1);
    // With the flag, the code must also agree in being permanent or not: I10.9 is there only as a
    // permanent diagnosis, so asking for false gives -1. IndexOfCode leaves the flag out and finds
    // it.
    EXPECT_EQ(diagnosen->IndexOfCodeEx(A("I10.9"), false), -1);
    EXPECT_EQ(diagnosen->IndexOfCodeEx(A("I10.9"), true), 1);
    EXPECT_EQ(diagnosen->IndexOfCode(A("I10.9")), 1);

    TBDT_DiagnosenGesamt* gesamte = a->BDT_DiagnosenGesamt();
    // One code may have two totals, one permanent and one not. The flag picks between them, and
    // the case of the letter does not matter.
    gesamte->Add(A("e11.9"), true);
    gesamte->Add(A("E11.9"), false);
    EXPECT_EQ(gesamte->IndexOfCodeAndDauerdiagnose(A("E11.9"), false), 1);
    EXPECT_EQ(gesamte->IndexOfCodeAndDauerdiagnose(A("E11.9"), true), 0);
}

// The indexes answer as a scan would after the lists were changed behind their back.
TEST(BDTStatistikModel, LookupsFollowEditsDeletesAndMoves) {
    TBDT_Statistik s;
    TBDT_Patienten* patienten = s.BDT_Patienten();
    for (const char* nummer : {"1", "2", "3"})
        patienten->Add(A(""))->SetPVSPatientennummer(A(nummer));
    // Asking once before the edits makes sure that an index exists which the following changes
    // could leave out of date.
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("3")), 2);
    // Number 3 moves up from index 2 to 1, and number 1 must no longer be found.
    patienten->Delete(0);
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("3")), 1);
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("1")), -1);
    // The list is now 3, 2. A move changes no number, yet both positions are different afterwards.
    patienten->Items(1)->SetIndex(0);
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("3")), 0);
    patienten->Items(0)->SetPVSPatientennummer(A("2"));
    // Two patients numbered 2 now: the first one wins.
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("2")), 0);
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("3")), -1);
    // A patient made through the collection's own Add joins the index.
    static_cast<TBDT_Patient*>(patienten->TStreamableCollection::Add())->SetPVSPatientennummer(A("9"));
    EXPECT_EQ(patienten->IndexOfPVSPatientennummer(A("9")), 2);

    TBDT_Derudi* derudi = s.BDT_Praxen()->Add(A("1"));
    // Renaming after the Add must reach the index as well: the old number 7 is gone and 8 is found
    // in its place.
    derudi->BDT_Aerzte()->Add(A("7"))->SetLANR(A("8"));
    EXPECT_EQ(derudi->BDT_Aerzte()->IndexOfLANR(A("7")), -1);
    EXPECT_EQ(derudi->BDT_Aerzte()->IndexOfLANR(A("8")), 0);
}

TEST(BDTStatistikModel, TotalsCountOccurrencesAndListEachPatientOnce) {
    TBDT_Statistik s;
    TBDT_ZiffernGesamt* gesamte = s.BDT_Praxen()->Add(A("1"))->BDT_Aerzte()->Add(A("2"))->BDT_ZiffernGesamt();
    TBDT_ZifferGesamt* gesamt = gesamte->Add(A("03000"));
    gesamt->AddPatient(A("11"));
    // The list holds "11," at this point. The number 1 is part of that text but not an entry, so
    // it is added.
    gesamt->AddPatient(A("1"));
    EXPECT_EQ(gesamt->PatientenIndizes(), A("11,1,"));
    gesamt->AddPatient(A("11"));
    EXPECT_EQ(gesamt->PatientenIndizes(), A("11,1,"));
    // Three calls count as three occurrences, while the list has two entries, because patient 11
    // came twice.
    EXPECT_EQ(gesamt->Anzahl(), 3);
    EXPECT_EQ(gesamt->PatientenCount(), 2);

    struct Case {
        const char* text;
        int count;
    };
    // Each comma closes an entry, and a text left open at the end counts as one more. So "5,7"
    // gives 2, and "5,," gives 2 as well, the second entry being empty.
    for (const Case& c : {Case{"", 0}, Case{"5,7,", 2}, Case{"5,7", 2}, Case{"5,,", 2}}) {
        TBDT_ZifferGesamt* g = gesamte->Add(A("x"));
        g->SetPatientenIndizes(A(c.text));
        EXPECT_EQ(g->PatientenCount(), c.count) << c.text;
    }
    // A text set without its closing comma: the next number is appended to its last entry.
    TBDT_ZifferGesamt* offen = gesamte->Add(A("y"));
    offen->SetPatientenIndizes(A("5"));
    // The unclosed 5 is recognised as an entry, so nothing is appended. The 6 then goes directly
    // behind it, and the two run together as "56,".
    offen->AddPatient(A("5"));
    offen->AddPatient(A("6"));
    EXPECT_EQ(offen->PatientenIndizes(), A("56,"));

    // Long lists, built by adding or set as a text, find whole entries only (1 is not 11 or 12).
    TBDT_ZifferGesamt* lang = gesamte->Add(A("z"));
    QByteArray erwartet;
    QSet<int> gesehen;
    for (int i = 0; i < 300; ++i) {
        // 37 and 120 have no common divisor, so 120 steps reach each number from 1 to 120 once, in
        // mixed order: 1, 38, 75, 112, 29. 300 rounds are two full passes and a half, so repeats
        // are certain.
        const int nummer = (i * 37) % 120 + 1;
        lang->AddPatient(AnsiString::fromBytes(QByteArray::number(nummer)));
        if (!gesehen.contains(nummer)) {
            gesehen.insert(nummer);
            erwartet += QByteArray::number(nummer) + ',';
        }
    }
    EXPECT_EQ(lang->PatientenIndizes().bytes(), erwartet);
    EXPECT_EQ(lang->PatientenCount(), 120);
    TBDT_ZifferGesamt* gesetzt = gesamte->Add(A("w"));
    QByteArray text;
    // Thirty numbers, 10 to 39. Of the three added afterwards, 39 and 10 are the last and the
    // first entry, and 3 is new although the digit occurs in many others, so 31 remain.
    for (int i = 10; i < 40; ++i)
        text += QByteArray::number(i) + ',';
    gesetzt->SetPatientenIndizes(AnsiString::fromBytes(text));
    gesetzt->AddPatient(A("39"));
    gesetzt->AddPatient(A("3"));
    gesetzt->AddPatient(A("10"));
    EXPECT_EQ(gesetzt->PatientenIndizes().bytes(), text + "3,");
    EXPECT_EQ(gesetzt->PatientenCount(), 31);

    // GesamtCount is computed once and kept.
    EXPECT_EQ(gesamte->GesamtCount(), 5 + 300 + 3);
    // The sum was 3 + 2 + 300 + 3 = 308. Setting a list as text adds no occurrences, so the four
    // totals of the table above count 0. This further patient would make it 309, but the first
    // answer stays.
    gesamt->AddPatient(A("4"));
    EXPECT_EQ(gesamte->GesamtCount(), 5 + 300 + 3);
    EXPECT_EQ(gesamte->FGesamtCount, 5 + 300 + 3);
}

// The run appends numbers it knows are new without searching; a later Add still finds them.
TEST(BDTStatistikModel, NumbersAppendedAsNewAreFoundByALaterAdd) {
    TBDT_PatientenIndizes indizes;
    QByteArray text;
    for (int i = 1; i <= 40; ++i) {
        // Appends without looking, so the caller must know that the number is not there yet;
        // otherwise it would be listed twice.
        indizes.AddNew(QByteArray::number(i));
        text += QByteArray::number(i) + ',';
    }
    // Add returns whether the number was new. The first of these calls has to take in the 40
    // numbers that were appended without a search.
    EXPECT_FALSE(indizes.Add(A("5")));
    EXPECT_FALSE(indizes.Add(A("40")));
    EXPECT_TRUE(indizes.Add(A("41")));
    // Appended after searches have already taken place, so whatever the search relies on must pick
    // up this late number too.
    indizes.AddNew("42");
    EXPECT_FALSE(indizes.Add(A("42")));
    EXPECT_EQ(indizes.Text().bytes(), text + "41,42,");
    EXPECT_EQ(indizes.Count(), 42);
}

// One pooled text per content, short texts (compared in the table) and long ones alike, and texts
// equal but for letter case share their case-blind key.
TEST(BDTStatistikModel, TextPoolKeepsOneTextPerContent) {
    TBDT_TextPool pool;
    // Addresses are kept, not copies, so the pool must leave a text where it is while its table
    // grows.
    std::vector<const AnsiString*> pooled;
    const auto text = [](int length, char c) { return AnsiString::fromBytes(QByteArray(length, c)); };
    // Enough texts for the table to grow several times.
    for (int length = 0; length <= 40; ++length)
        for (char c : {'a', 'b', 'C'})
            pooled.push_back(&pool.Intern(text(length, c)));
    size_t i = 0;
    for (int length = 0; length <= 40; ++length)
        for (char c : {'a', 'b', 'C'}) {
            // Built anew with the same content, so a match can come only from comparing contents.
            // The pool has to return the very address of the first pass.
            const AnsiString& again = pool.Intern(text(length, c));
            EXPECT_EQ(&again, pooled[i]) << length << c;
            EXPECT_EQ(again, text(length, c));
            ++i;
        }
    // The first three entries are the empty text, once for each letter and with one shared
    // address. Leaving them out leaves 40 * 3 = 120 different texts.
    QSet<const AnsiString*> distinct(pooled.begin() + 3, pooled.end());
    EXPECT_EQ(distinct.size(), qsizetype(pooled.size()) - 3);
    // Each text has a number of its own that gives it back; the empty text is 0.
    QSet<quint32> numbers;
    for (const AnsiString* p : pooled) {
        numbers.insert(pool.Number(*p));
        EXPECT_EQ(&pool.Text(pool.Number(*p)), p);
    }
    // The 120 texts and the empty one, which has the number 0.
    EXPECT_EQ(numbers.size(), distinct.size() + 1);
    EXPECT_EQ(pool.Number(pool.Intern(AnsiString())), 0u);
    const auto folded = [&](const AnsiString& t) { return pool.Folded(pool.Number(pool.Intern(t))); };
    for (int length : {1, 19, 20, 33}) {
        EXPECT_EQ(folded(text(length, 'c')), folded(text(length, 'C')));
        // A text already in capitals is its own key, so the key is the number of the upper-case
        // form: "c" and "C" both give the number of "C".
        EXPECT_EQ(folded(text(length, 'C')), pool.Number(pool.Intern(text(length, 'C'))));
        EXPECT_NE(folded(text(length, 'a')), folded(text(length, 'b')));
        // A text one byte longer than another is not the same text.
        EXPECT_NE(&pool.Intern(text(length, 'a')), &pool.Intern(text(length + 1, 'a')));
    }
}

// Dates come back bit for bit, a time of day and the sign of 0 included; 0 is the number of 0.
TEST(BDTStatistikModel, DatePoolKeepsEveryValueExactly) {
    TBDT_DatePool pool;
    // Compared as bits, because NaN is not equal to itself and -0.0 is equal to 0.0; a plain
    // comparison would reject the one and miss a lost sign in the other.
    const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
    EXPECT_EQ(pool.Number(0.0), 0u);
    std::vector<double> values{-0.0,
                               45000.0,
                               45000.375,
                               45000.0 + 1.0 / 86400,
                               1e-300,
                               -1.5,
                               std::numeric_limits<double>::quiet_NaN()};
    // Enough days for the table to grow several times.
    for (int day = 0; day < 300; ++day)
        values.push_back(45200.0 + day);
    std::vector<quint32> numbers;
    for (double v : values)
        numbers.push_back(pool.Number(v));
    // The seven special values and 300 days need 307 different numbers. That includes -0.0, which
    // must not share the number 0 of the positive zero.
    EXPECT_EQ(QSet<quint32>(numbers.begin(), numbers.end()).size(), qsizetype(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        // Asked again after the table has grown, a value must get its first number back. For NaN
        // this works only if the search goes by its bits.
        EXPECT_EQ(pool.Number(values[i]), numbers[i]) << i;
        EXPECT_EQ(bits(pool.Value(numbers[i])), bits(values[i])) << i;
    }
    EXPECT_EQ(pool.Number(0.0), 0u);
}

// Entries read back by position across block boundaries, the first and the last without the
// directory; clear gives every block back to the pool.
TEST(BDTStatistikModel, BlockListKeepsItsEntriesInOrder) {
    // Declared before the list, so it is destroyed after it; the list gives its blocks back to
    // this pool.
    std::pmr::unsynchronized_pool_resource pool;
    TBDT_BlockList<quint32, 4> list(&pool);
    EXPECT_TRUE(list.empty());
    for (quint32 n = 0; n < 19; ++n) {
        list.push_back(n * 10);
        ASSERT_EQ(list.size(), size_t(n) + 1);
        EXPECT_EQ(list.back(), n * 10);
        // Both ways to the last entry must lead to the same place in memory, not just to equal
        // values.
        EXPECT_EQ(&list.back(), &list[n]);
        EXPECT_EQ(list.front(), 0u);
        for (quint32 i = 0; i <= n; ++i)
            ASSERT_EQ(list[i], i * 10) << n << ' ' << i;
    }
    // Writes to entries in the middle, followed by a look at the last one, which must still hold
    // 18 * 10 = 180.
    list[17] = 7;
    list[5] = 5;
    EXPECT_EQ(list[17], 7u);
    EXPECT_EQ(list[5], 5u);
    EXPECT_EQ(list[18], 180u);
    list.clear();
    EXPECT_TRUE(list.empty());
    // The list has to be usable after clear and start again at index 0.
    list.push_back(1);
    EXPECT_EQ(list.front(), 1u);
    EXPECT_EQ(list[0], 1u);
}

// A patient outside a statistics has no pools; its lists are made empty all the same.
TEST(BDTStatistikModel, PatientsOutsideAStatisticsHaveEmptyLists) {
    TBDT_Patienten liste;
    TBDT_Patient* p = liste.Add(A("A1"));
    // One patient belongs to a list without a statistics, the other to no list at all. Both must
    // hand out lists that can be asked and not null.
    TBDT_Patient allein;
    for (TBDT_Patient* patient : {p, &allein}) {
        EXPECT_EQ(patient->BDT_Ziffern()->Count(), 0);
        EXPECT_EQ(patient->BDT_Diagnosen()->Count(), 0);
        EXPECT_EQ(patient->RechnungsSumme(), 0.0);
    }
    EXPECT_EQ(liste.ZiffernCount(), 0);
    EXPECT_EQ(liste.DiagnosenCount(), 0);
}

// The arena under the run's data: aligned, non-overlapping blocks, also across chunks and for a
// block larger than any chunk; all of them writable until the arena goes.
TEST(BDTStatistikModel, ArenaHandsOutSeparateAlignedBlocks) {
    TBDT_Arena arena;
    struct TBlock {
        char* p;
        size_t size;
    };
    std::vector<TBlock> blocks;
    // Takes a block, checks its alignment, writes to its whole length and notes it for the overlap
    // check at the end.
    const auto take = [&](size_t size, size_t alignment) {
        char* p = static_cast<char*>(arena.allocate(size, alignment));
        ASSERT_EQ(reinterpret_cast<quintptr>(p) % alignment, 0u);
        std::memset(p, int(blocks.size()), size);
        blocks.push_back({p, size});
    };
    // Small odd sizes followed by large alignments, so that gaps have to be left before the next
    // block. The five sizes sum to 4224 bytes, over 2 million in 500 rounds without the gaps.
    const std::pair<size_t, size_t> small[] = {{1, 1}, {24, 8}, {100, 64}, {4096, 4096}, {3, 16}};
    for (int round = 0; round < 500; ++round)
        for (const auto& [size, alignment] : small)
            take(size, alignment);
    // Blocks of 3 and 80 MiB, then a tiny one, which must find its place after them.
    take(size_t(3) << 20, 64);
    take(size_t(80) << 20, 8);
    // The block is given back but stays in the list. If the arena reused its memory for the next
    // request, the overlap check would fail, so giving back has to leave it untouched.
    arena.deallocate(blocks.back().p, blocks.back().size, 8);
    take(17, 8);
    std::sort(blocks.begin(), blocks.end(), [](const TBlock& a, const TBlock& b) { return a.p < b.p; });
    // After sorting by address, comparing neighbours is enough. Blocks may touch: the end of one
    // may be the start of the next.
    for (size_t i = 1; i < blocks.size(); ++i)
        ASSERT_LE(blocks[i - 1].p + blocks[i - 1].size, blocks[i].p);
}

TEST(BDTStatistikModel, TotalsResolveTheirPatientsThroughTheStatistics) {
    TBDT_Statistik s;
    for (const char* nummer : {"5", "7"}) {
        TBDT_Patient* p = s.BDT_Patienten()->Add(A(""));
        p->SetPVSPatientennummer(A(nummer));
        p->SetNachname(AnsiString("Nr") + A(nummer));
        p->SetVorname(A("Eva"));
        p->SetGeburtsdatum(A("01.02.1960"));
    }
    TBDT_Derudi* derudi = s.BDT_Praxen()->Add(A("1"));
    TBDT_DiagnoseGesamt* diagnose = derudi->BDT_DiagnosenGesamt()->Add(A("I10.9"), false);
    // No patient has the number 9, so it is passed over. The names come in the order of this list,
    // 7 before 5, and not in that of the patients.
    diagnose->SetPatientenIndizes(A("7,9,5,"));
    EXPECT_EQ(diagnose->DisplayPatienten(), A("Nr7, Eva 01.02.1960,Nr5, Eva 01.02.1960"));
    EXPECT_EQ(diagnose->DisplayPatientenHint(), A("Nr7, Eva 01.02.1960\r\nNr5, Eva 01.02.1960"));
    TBDT_ZifferGesamt* ziffer = derudi->BDT_Aerzte()->Add(A("2"))->BDT_ZiffernGesamt()->Add(A("1"));
    ziffer->AddPatient(A("5"));
    EXPECT_EQ(ziffer->DisplayPatienten(), A("Nr5, Eva 01.02.1960"));
    // A total outside a statistics has no patients to ask and gives an empty text.
    EXPECT_EQ(TBDT_ZifferGesamt().DisplayPatienten(), A(""));
}

TEST(BDTStatistikModel, DisplayTextsAndCounts) {
    TBDT_Statistik s;
    TBDT_Derudi* derudi = s.BDT_Praxen()->Add(A("111"));
    derudi->SetDerudibezeichnung(A("Praxis"));
    derudi->SetStrasse(A("Weg 1"));
    derudi->SetPlz(A("90762"));
    derudi->SetOrt(A("Fürth"));
    EXPECT_EQ(derudi->DisplayHint(), A("111 Praxis"));
    EXPECT_EQ(derudi->NameUndAnschrift(), A("Praxis, Weg 1 - 90762 Fürth"));
    TBDT_Arzt* arzt = derudi->BDT_Aerzte()->Add(A("222"));
    arzt->SetVorname(A("Anna"));
    arzt->SetNachname(A("Eins"));
    EXPECT_EQ(arzt->DisplayString(), A("Anna Eins"));
    arzt->SetTitel(A("Dr."));
    EXPECT_EQ(arzt->DisplayHint(), A("222 Dr. Anna Eins"));
    // Makes a second practice with one doctor, so the count must sum over the practices.
    s.BDT_Praxen()->Add(A("333"))->BDT_Aerzte()->Add(A("1"));
    EXPECT_EQ(s.BDT_Praxen()->AerzteCount(), 2);

    TBDT_Patient* p = s.BDT_Patienten()->Add(A("V1"));
    // Without an EGK number the one given to Add is used; once the EGK number is set, it takes
    // precedence.
    EXPECT_EQ(p->GetVersichertenNummer(), A("V1"));
    p->SetVersicherungsnummerEGK(A("E1"));
    EXPECT_EQ(p->GetVersichertenNummer(), A("E1"));
    TBDT_Ziffer* z = p->BDT_Ziffern()->Add(A("03000"));
    EXPECT_EQ(z->Anzahl(), 1);
    z->SetWert(12.5);
    z->SetDatum(test::D(2016, 1, 5));
    z->SetBSNR(A("111"));
    z->SetLANR(A("222"));
    // Has neither date nor practice nor doctor. The hint prints day 0 as 30.12.1899 and still
    // writes the blanks around the two empty numbers, which explains the two at its end.
    p->BDT_Ziffern()->Add(A("03110"))->SetWert(1);
    EXPECT_EQ(p->RechnungsSumme(), 13.5);
    EXPECT_EQ(p->BDT_Ziffern()->DisplayHint(), "03000, 05.01.2016 111 222\r\n03110, 30.12.1899  ");
    EXPECT_EQ(p->BDT_Ziffern()->DisplayCount(), "2");
    TBDT_Diagnose* d = p->BDT_Diagnosen()->Add(A("I10.9"), A("111"));
    d->SetSicherheit(A("G"));
    d->SetLokalisation(A("R"));
    d->SetDauerDiagnose(true);
    d->SetDatum(test::D(2016, 1, 5));
    // The hint puts the date after the code and names a permanent diagnosis, while DisplayString
    // puts the date last and leaves the mark out.
    EXPECT_EQ(p->BDT_Diagnosen()->DisplayHint(), "I10.9, 05.01.2016 G R Dauerdiagnose");
    EXPECT_EQ(d->DisplayString(), "I10.9 G R 05.01.2016");
    // Two fee numbers exist, but only the first carries this practice and doctor, so the filter
    // gives 1 and the plain count 2.
    EXPECT_EQ(s.BDT_Patienten()->ZiffernCountOfBSNRAndLANR(A("111"), A("222")), 1);
    EXPECT_EQ(s.BDT_Patienten()->PatientenCountOfBSNRAndLANR(A("111"), A("222")), 1);
    EXPECT_EQ(s.BDT_Patienten()->ZiffernCount(), 2);
    EXPECT_EQ(s.BDT_Patienten()->DiagnosenCount(), 1);

    // The hint's "/" is the locale's date separator.
    TFormatSettings other = FormatSettings();
    other.DateSeparator = u'-';
    // Puts the former settings back at the end of the test, so the changed separator does not
    // reach other tests.
    ScopedFormatSettings scoped(other);
    EXPECT_EQ(p->BDT_Diagnosen()->DisplayHint(), "I10.9, 05-01-2016 G R Dauerdiagnose");
}

TEST(BDTStatistikModel, ClearPropertiesEmptiesThePracticesOnly) {
    TBDT_Statistik s;
    for (int i = 0; i < 3; ++i)
        s.BDT_Patienten()->Add(A(""));
    s.BDT_Praxen()->Add(A("1"));
    s.BDT_Praxen()->Add(A("2"));
    s.ClearProperties();
    EXPECT_EQ(s.BDT_Patienten()->Count(), 3);
    EXPECT_EQ(s.BDT_Praxen()->Count(), 0);
    // The first digit is the quarter and the rest the year, so "22015" begins on 1 April 2015.
    s.SetBDT_Quartal(A("22015"));
    EXPECT_EQ(s.QuartalToDate(), test::D(2015, 4, 1));
    // Too short, a letter for the quarter, and a quarter beyond 4. An unreadable text gives day 0
    // and no exception.
    for (const char* unreadable : {"x", "a2015", "52015"}) {
        s.SetBDT_Quartal(A(unreadable));
        EXPECT_EQ(s.QuartalToDate(), 0) << unreadable;
    }
}

TEST(BDTStatistikModel, ChangesOfItemsReachTheStatistics) {
    TBDT_Statistik s;
    TBDT_Patient* p = s.BDT_Patienten()->Add(A(""));
    // Resets the flag after the Add, so that what follows is measured from an unchanged state.
    s.Changed = false;
    EXPECT_FALSE(p->Changed());
    // Asking for a list is no change.
    p->BDT_Diagnosen();
    EXPECT_FALSE(p->Changed());
    EXPECT_FALSE(s.Changed);
    // The change is made two levels below the statistics, in a fee number of the patient's list,
    // and must be seen both at the patient and at the top.
    p->BDT_Ziffern()->Add(A("1"))->SetBSNR(A("2"));
    EXPECT_TRUE(p->Changed());
    EXPECT_TRUE(s.Changed);
}

} // namespace
