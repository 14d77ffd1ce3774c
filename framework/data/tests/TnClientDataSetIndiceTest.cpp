// Order, search, ranges and filters of the dataset's view.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/tests/DataSetTeste.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace fw {
namespace {

using teste::Codigos;
using teste::CriarLancamentos;
using teste::LancamentosPadrao;
using teste::Preencher;

// Checks that an open dataset's view, which is its order, range and filter, shows the right rows
// in the right sequence, and that searches land on the right one. The tests read the view with
// Codigos, which gives the CODIGO of each row shown, and compare it with lists worked out by hand
// or with a std::stable_sort over rows read back. SetUp gives the fixture's tests seven rows,
// while the larger sorting tests build their own dataset. Changing the order rebuilds the view at
// once; a filter or filter handler counts only while Filtered is on, so some tests step through
// several views in turn.
class TnClientDataSetIndiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        CriarLancamentos(ds);
        Preencher(ds, LancamentosPadrao());
        // Two more rows: a null value and a null account, to see where nulls go.
        Preencher(ds, {{6, "Multa", 20, nullptr, "2024-01-10"}, {7, "Tarifa", 0, "5.00", nullptr}});
        // Row 7 is loaded with account 0 and then cleared to null through an edit, so Last must
        // land on it: it was added last and no order is set yet. The merge then empties the change
        // log, so each test starts from seven rows with nothing pending.
        ds.Last();
        ds.Edit();
        ds.FieldByName("CONTA").Clear();
        ds.Post();
        ds.MergeChangeLog();
    }
    TnClientDataSet ds;
};

// The accounts behind the lists are null for row 7, 10 for row 4, 20 for rows 2, 3 and 6, and 30
// for rows 1 and 5. With VALOR descending inside account 20, row 2 comes before row 3 (95.35) and
// row 6 (null value) comes last, because a descending key turns the nulls over as well.
TEST_F(TnClientDataSetIndiceTest, OrdensPorCamposComDescendenteENulosPrimeiro) {
    ds.AddIndex("PorContaValorDesc", "CONTA;VALOR", "VALOR");
    // Each case fills just one of the two names. A non-null indexName selects the index added
    // above, otherwise indexFieldNames is used, and an empty text there asks for the natural
    // order.
    struct Caso {
        const char* indexFieldNames;
        const char* indexName;
        std::vector<int> codigos;
    };
    const std::vector<Caso> casos = {
        {"CONTA", nullptr, {7, 4, 2, 3, 6, 1, 5}}, // equal accounts keep the natural order
        {"conta;data", nullptr, {7, 4, 2, 3, 6, 1, 5}},
        {"VALOR", nullptr, {6, 7, 3, 4, 2, 5, 1}},
        {"DATA;VALOR", nullptr, {7, 1, 6, 3, 2, 4, 5}},
        {"NOME", nullptr, {1, 4, 6, 7, 5, 2, 3}}, // bytes: upper case, lower case, then accented
        {nullptr, "PorContaValorDesc", {7, 4, 2, 3, 6, 1, 5}},
        {"", nullptr, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : casos) {
        if (c.indexName)
            ds.SetIndexName(c.indexName);
        else
            ds.SetIndexFieldNames(c.indexFieldNames);
        EXPECT_EQ(Codigos(ds), c.codigos) << (c.indexName ? c.indexName : c.indexFieldNames);
    }
    // The case before the last used the named index, so the empty name here shows that setting
    // field names, even empty ones, also lets go of the index that was in use.
    EXPECT_EQ(ds.IndexName(), "");
    EXPECT_THROW(ds.SetIndexFieldNames("CONTA;NADA"), ENError);
    EXPECT_EQ(ds.IndexFieldNames(), "") << "a failed change keeps the previous order";
    EXPECT_THROW(ds.SetIndexName("Nenhum"), ENError);
}

// Many rows sorted by text, integer, decimal and date keys, ascending and descending, with nulls, repeated
// values, accented and differently cased texts (byte order: upper case, lower case, then accented), texts
// rewritten after the load, rows inserted between others and rows appended in bulk: the view is the order
// the key fields give, equal keys in the natural order, through every key count the sort handles.
TEST(TnClientDataSetOrdenacao, MuitasLinhasNaOrdemDosCamposEDaOrdemNatural) {
    const std::vector<const char*> nomes{"Caixa", "caixa", "Água",  "água", "Aluguel", "aluguel sala", "",
                                         "Ágio",  "Zé",    "zebra", "Ação", "Acao",    nullptr};
    // The fixed seed repeats the same sequence of draws on each run. The remainder is taken
    // directly from the generator because std::mt19937's output is fixed by the standard, while
    // that of the standard distributions is left to each library.
    std::mt19937 rng(2026);
    const auto sorteio = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Small ranges force repeated keys: 13 names, accounts from -20 to 19, values from 0.0 to 29.9
    // and nine dates. Nulls come up about one time in eight for the account, one in six for the
    // value and one in five for the date, so ties and nulls meet at each key position.
    const auto valores = [&](int codigo) {
        return std::vector<Variant>{
            codigo, teste::OuNulo(nomes[static_cast<std::size_t>(sorteio(static_cast<int>(nomes.size())))]),
            sorteio(8) ? Variant(sorteio(40) - 20) : Variant(),
            sorteio(6) ? Variant(std::to_string(sorteio(30)) + "." + std::to_string(sorteio(10))) : Variant(),
            sorteio(5) ? Variant(fmt::format("2024-0{}-1{}", 1 + sorteio(3), sorteio(3))) : Variant()};
    };
    const auto gravar = [](TnClientDataSet& ds, const std::vector<Variant>& v) {
        for (std::size_t c = 0; c < v.size(); ++c)
            ds.Fields()[c].SetValue(v[c]);
        ds.Post();
    };
    TnClientDataSet ds;
    CriarLancamentos(ds);
    int codigo = 0;
    // The random step before each new row matters because Insert places the row before the current
    // one. About a third of the rows go in that way, so the natural order soon differs from the
    // order of the codes, and a sort that broke ties by entry would be caught.
    for (; codigo < 1500; ++codigo) {
        ds.MoveBy(sorteio(21) - 10);
        sorteio(3) ? ds.Append() : ds.Insert();
        gravar(ds, valores(codigo));
    }
    // Rewrites names after the load, going through the whole list in turn, so that the text keys
    // compared later are not all the ones first stored.
    for (int n = 0; n < 300; ++n) {
        ds.MoveBy(sorteio(41) - 20);
        ds.Edit();
        ds.FieldByName("NOME").SetValue(teste::OuNulo(nomes[static_cast<std::size_t>(n) % nomes.size()]));
        ds.Post();
    }
    // The loop above left codigo at 1500, so the bulk rows take codes 1500 to 2999 and codes stay
    // unique across both ways of adding. Uniqueness is needed because the views are compared by
    // code alone.
    ds.AcrescentarLinhas(
        1500, [&](std::size_t i, std::vector<Variant>& v) { v = valores(codigo + static_cast<int>(i)); });
    for (int n = 0; n < 100; ++n) {
        ds.MoveBy(sorteio(41) - 20);
        ds.Delete();
    }

    // Empty optionals compare less than any value, which gives the null-first rule without a
    // special case in the comparisons below.
    struct Linha {
        int codigo;
        std::optional<std::string> nome;
        std::optional<int> conta;
        std::optional<Decimal> valor;
        std::optional<Data> data;
    };
    // The natural order has to be read with no index set, since it is the starting sequence of the
    // stable sort and so decides how equal keys come out. The count that follows is 1500 single
    // rows plus 1500 in bulk minus 100 deleted, which is 2900.
    ds.SetIndexFieldNames("");
    std::vector<Linha> natural;
    const auto opcional = [](TnField& f, auto ler) {
        return f.IsNull() ? std::nullopt : std::optional(ler(f));
    };
    for (ds.First(); !ds.Eof(); ds.Next())
        natural.push_back({ds.FieldByName("CODIGO").AsInteger(),
                           opcional(ds.FieldByName("NOME"), [](TnField& f) { return f.AsString(); }),
                           opcional(ds.FieldByName("CONTA"), [](TnField& f) { return f.AsInteger(); }),
                           opcional(ds.FieldByName("VALOR"), [](TnField& f) { return f.AsDecimal(); }),
                           opcional(ds.FieldByName("DATA"), [](TnField& f) { return f.Value().AsData(); })});
    ASSERT_EQ(natural.size(), 2900u);

    // Null first; a descending key turned over, nulls and all.
    const auto comparar = [](const Linha& a, const Linha& b, const std::string& campo) {
        // Built from "less than" alone, so the same lambda serves the integer, text, decimal and
        // date keys, null or not. The result is -1, 0 or 1, and only 0 lets the next key decide.
        const auto ordem = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
        if (campo == "CODIGO") return ordem(a.codigo, b.codigo);
        if (campo == "NOME") return ordem(a.nome, b.nome);
        if (campo == "CONTA") return ordem(a.conta, b.conta);
        if (campo == "VALOR") return ordem(a.valor, b.valor);
        return ordem(a.data, b.data);
    };
    // Each pair is the list of key fields and the subset of them that runs descending. The cases
    // go from one key to eight, and the last one repeats NOME, DATA and CONTA on purpose to get
    // past the number of keys the sort extracts.
    const std::vector<std::pair<std::string, std::string>> casos{
        {"NOME", ""},
        {"NOME", "NOME"},
        {"CONTA;NOME", "NOME"},
        {"VALOR;NOME;DATA", "VALOR"},
        {"DATA;CONTA;NOME;VALOR;CODIGO", ""},
        {"NOME;DATA;CONTA;VALOR", "DATA;CONTA"},
        // More keys than the sort takes out: the fields' own comparisons.
        {"NOME;DATA;CONTA;NOME;VALOR;DATA;CONTA;CODIGO", "DATA"},
    };
    int indice = 0;
    for (const auto& [campos, descendentes] : casos) {
        SCOPED_TRACE(campos + " / " + descendentes);
        const auto nomesCampos = SepararNomesCampos(campos);
        const auto descendente = SepararNomesCampos(descendentes);
        auto esperado = natural;
        // The first key that differs decides. For a descending field the sign is turned over, so
        // nulls, which compare lowest, end up last. When all keys tie the comparison gives false,
        // and the stable sort leaves the rows in natural order.
        std::stable_sort(esperado.begin(), esperado.end(), [&](const Linha& a, const Linha& b) {
            for (const auto& c : nomesCampos) {
                const int r = comparar(a, b, c);
                if (r) return std::ranges::find(descendente, c) != descendente.end() ? r > 0 : r < 0;
            }
            return false;
        });
        std::vector<int> codigos;
        for (const auto& l : esperado)
            codigos.push_back(l.codigo);
        // Each case gets its own index name, Caso0, Caso1 and so on, since the indexes pile up on
        // the same open dataset.
        const auto nome = "Caso" + std::to_string(indice++);
        ds.AddIndex(nome, campos, descendentes);
        ds.SetIndexName(nome);
        EXPECT_EQ(Codigos(ds), codigos);
    }
}

// A bulk append in the view's order, after rows shown in it: the two runs are merged, a short one placed by
// search in a long one, few rows shown before many and many before few; rows whose keys tie keep the order
// they entered in.
TEST(TnClientDataSetOrdenacao, AcrescimoEmOrdemJuntadoAsLinhasMostradas) {
    for (const auto& [antes, depois] : {std::pair{12, 3'000}, std::pair{3'000, 12}, std::pair{40, 400}}) {
        SCOPED_TRACE(std::to_string(antes) + " + " + std::to_string(depois));
        TnClientDataSet ds;
        CriarLancamentos(ds);
        ds.SetIndexFieldNames("CONTA;NOME");
        struct Linha {
            int conta;
            std::string nome;
            int codigo;
        };
        std::vector<Linha> todas;
        const auto acrescentar = [&](int quantas) {
            ds.AcrescentarLinhas(
                static_cast<std::size_t>(quantas), [&](std::size_t i, std::vector<Variant>& v) {
                    // The account grows with i, so each batch arrives in key order. With 3000 rows
                    // each account covers six of them; with 12 the accounts go 0, 41, 83 and so
                    // on. Account 41 is then row 1 of the short batch and rows 246 to 251 of the
                    // long one, all named "Caixa" because the name follows from the account. Those
                    // rows tie on both keys, and the batch that entered first must come first.
                    const int conta = static_cast<int>(i) * 500 / quantas;
                    // The code is the number of rows made so far, so it records the order of entry
                    // over both batches. The row is moved into todas only after its values were
                    // copied into v; the other way round, v would read a name already moved from.
                    Linha l{conta, conta % 3 ? "Caixa" : "Banco", static_cast<int>(todas.size())};
                    v = {l.codigo, l.nome, l.conta, Variant(), Variant()};
                    todas.push_back(std::move(l));
                });
        };
        acrescentar(antes);
        acrescentar(depois);
        // Only account and name are compared. Rows that tie stay in the order they were made,
        // which is the tie rule expected of the view.
        std::stable_sort(todas.begin(), todas.end(), [](const Linha& a, const Linha& b) {
            return std::tie(a.conta, a.nome) < std::tie(b.conta, b.nome);
        });
        std::vector<int> esperados;
        for (const auto& l : todas)
            esperados.push_back(l.codigo);
        EXPECT_EQ(Codigos(ds), esperados);
    }
}

// The runs of a view found key by key: a descending text key, null accounts and names, rows appended in the
// view's order in batches that tie on every key with rows shown before, rows put by Insert between others
// (their natural order no longer their ids') with the keys of the row they go before, then a few rows out of
// order (more runs than are merged). After each append the view is the rows' order by the keys, then the
// natural order.
TEST(TnClientDataSetOrdenacao, SequenciasAchadasChavePorChave) {
    TnClientDataSet ds;
    CriarLancamentos(ds);
    ds.AddIndex("ContaNomeDesc", "CONTA;NOME", "NOME");
    ds.SetIndexName("ContaNomeDesc");
    const std::vector<const char*> nomes{"Caixa", "Banco", nullptr, "Água", ""};
    struct Linha {
        int codigo;
        std::optional<int> conta;
        std::optional<std::string> nome;
    };
    // The keys depend only on the seed, so different codes can share them. Seeds 0 and 100 both
    // give account 0 and "Caixa", which makes rows 0 and 100 tie across two batches. A seed that
    // leaves 3 when divided by 7, such as 3 or 10, gives a null account.
    const auto linha = [&](int codigo, int semente) {
        const char* nome = nomes[static_cast<std::size_t>(semente) % nomes.size()];
        return Linha{codigo, semente % 7 == 3 ? std::nullopt : std::optional(semente % 4),
                     nome ? std::optional<std::string>(nome) : std::nullopt};
    };
    const auto valores = [](const Linha& l) {
        return std::vector<Variant>{l.codigo, l.nome ? Variant(*l.nome) : Variant(),
                                    l.conta ? Variant(*l.conta) : Variant(), Variant(), Variant()};
    };
    // Null first; the name descending, so its null last.
    const auto menor = [](const Linha& a, const Linha& b) {
        // Comparing b with a turns the name around, so "Caixa" comes before "Banco" and an empty
        // optional comes last. The account is compared the normal way, with its null first.
        if (a.conta != b.conta) return a.conta < b.conta;
        return b.nome < a.nome;
    };
    std::vector<std::vector<int>> vistos;
    const auto acrescentar = [&](int primeiro, int quantas, bool emOrdem) {
        std::vector<Linha> novas;
        for (int i = 0; i < quantas; ++i)
            novas.push_back(linha(primeiro + i, primeiro + i * 3));
        // The batch is sorted before it is appended, so its natural order is its key order too.
        // The last batch skips this and arrives out of order.
        if (emOrdem) std::stable_sort(novas.begin(), novas.end(), menor);
        ds.AcrescentarLinhas(novas.size(),
                             [&](std::size_t i, std::vector<Variant>& v) { v = valores(novas[i]); });
        vistos.push_back(Codigos(ds));
    };
    acrescentar(0, 20, true);
    acrescentar(100, 20, true);
    // Adds rows 500, 501 and 502 before the rows at positions 6, 17 and 28 of the ordered view,
    // with the same account and name. As the keys tie, only the natural order can place each one
    // ahead of the row it was inserted before, although its code is higher.
    for (int i = 0; i < 3; ++i) {
        ds.First();
        ds.MoveBy(5 + 11 * i);
        // The keys are copied before Insert, because from then on the fields read the new, empty
        // row.
        const Variant conta = ds.FieldByName("CONTA").Value(), nome = ds.FieldByName("NOME").Value();
        ds.Insert();
        ds.FieldByName("CODIGO").SetValue(500 + i);
        ds.FieldByName("CONTA").SetValue(conta);
        ds.FieldByName("NOME").SetValue(nome);
        ds.Post();
    }
    acrescentar(1'000, 600, true);
    acrescentar(2'000, 12, false);

    ds.SetIndexFieldNames("");
    std::vector<Linha> natural;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto& conta = ds.FieldByName("CONTA");
        const auto& nome = ds.FieldByName("NOME");
        natural.push_back({ds.FieldByName("CODIGO").AsInteger(),
                           conta.IsNull() ? std::nullopt : std::optional(conta.AsInteger()),
                           nome.IsNull() ? std::nullopt : std::optional(nome.AsString())});
    }
    // 20 + 20 + 3 + 600 + 12 rows. The limits below match the code ranges of the steps: below 100
    // is the first batch, below 500 adds the second, below 2000 adds the inserted rows and the
    // 600, and below 3000 is everything.
    ASSERT_EQ(natural.size(), 655u);
    const std::vector<int> limites{100, 500, 2'000, 3'000};
    ASSERT_EQ(vistos.size(), limites.size());
    for (std::size_t k = 0; k < limites.size(); ++k) {
        SCOPED_TRACE(limites[k]);
        std::vector<Linha> esperadas;
        std::copy_if(natural.begin(), natural.end(), std::back_inserter(esperadas),
                     [&](const Linha& l) { return l.codigo < limites[k]; });
        std::stable_sort(esperadas.begin(), esperadas.end(), menor);
        std::vector<int> codigos;
        for (const auto& l : esperadas)
            codigos.push_back(l.codigo);
        EXPECT_EQ(vistos[k], codigos);
    }
}

// The cursor is tied to the record and not to its position. By VALOR the rows start 6 (null), 7
// (5.00), 3 (95.35), so record 3 is still current and its position is now the third.
TEST_F(TnClientDataSetIndiceTest, TrocarOIndiceMantemORegistroAtual) {
    ds.Locate("CODIGO", {3});
    ds.SetIndexFieldNames("VALOR");
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
    EXPECT_EQ(ds.RecNo(), 3);
}

// Order and filter may be set while the dataset is closed, and they are matched against the fields
// only on opening. Of the five rows loaded here, 2 and 3 have account 20, and by value 3 (95.35)
// comes before 2.
TEST(TnClientDataSetAbertura, OrdemEFiltroDefinidosAntesDeAbrir) {
    TnClientDataSet ds;
    ds.SetIndexFieldNames("VALOR");
    ds.SetFilter("CONTA = 20");
    ds.SetFiltered(true);
    CriarLancamentos(ds);
    teste::Preencher(ds, LancamentosPadrao());
    EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 2}));

    // An unknown field is accepted while closed and makes the opening fail instead. The order is
    // cleared before the filter is tried, so the second failure can only come from the filter.
    // CreateDataSet is then called directly because the first attempt already added the fields.
    TnClientDataSet outro;
    outro.SetIndexFieldNames("NADA");
    EXPECT_THROW(CriarLancamentos(outro), ENError);
    EXPECT_FALSE(outro.Active()) << "an order that does not fit fails the opening";
    outro.SetIndexFieldNames("");
    outro.SetFilter("NADA = 1");
    outro.SetFiltered(true);
    EXPECT_THROW(outro.CreateDataSet(), EFiltroInvalido);
    EXPECT_FALSE(outro.Active());
}

// Rows 2, 3 and 6 share account 20 and the date 2024-01-10, so a full key lands on the first of
// them in the view. A null is a value that can be searched for: it finds row 7. More values than
// the order has fields, or a text that does not convert, raises an error and is not treated as a
// miss.
TEST_F(TnClientDataSetIndiceTest, FindKeyExataEParcial) {
    ds.SetIndexFieldNames("CONTA;DATA");
    EXPECT_TRUE(ds.FindKey({20, "10/01/2024"}));
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 2) << "the first of equal keys";
    EXPECT_TRUE(ds.FindKey({"30"})) << "fewer values search the first fields; text is converted";
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 1);
    EXPECT_TRUE(ds.FindKey({Variant()}));
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 7);
    ds.First();
    EXPECT_FALSE(ds.FindKey({20, "2024-01-11"}));
    EXPECT_EQ(ds.RecNo(), 1) << "a miss leaves the cursor";
    EXPECT_THROW(ds.FindKey({1, 2, 3}), ENError);
    EXPECT_THROW(ds.FindKey({"vinte"}), EnField);
    ds.SetIndexFieldNames("");
    EXPECT_THROW(ds.FindKey({1}), ENError) << "no index";
}

// The cursor goes to the first row that does not come before the key in the order in use.
// Ascending, 0 passes the null of row 6 and stops at row 7 (5.00). Descending, 100 passes the
// larger values and stops at row 3 (95.35). A key beyond all rows falls back to the last one.
TEST_F(TnClientDataSetIndiceTest, FindNearest) {
    ds.AddIndex("ValorDesc", "VALOR", "VALOR");
    struct Caso {
        const char* indice;
        Variant chave;
        int codigo;
    };
    const std::vector<Caso> casos = {
        {"VALOR", "300", 2},   {"VALOR", "320.10", 2},
        {"VALOR", 0, 7},       {"VALOR", 9999, 1}, // past every key: the last row
        {"ValorDesc", 900, 5}, {"ValorDesc", 100, 3},
    };
    for (const auto& c : casos) {
        if (std::string(c.indice) == "ValorDesc")
            ds.SetIndexName(c.indice);
        else
            ds.SetIndexFieldNames(c.indice);
        ds.FindNearest({c.chave});
        EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), c.codigo) << c.indice << " " << c.chave.AsString();
    }
}

// Both ends are inclusive and may give fewer values than the order has fields. From {20} takes in
// the whole account 20, row 6 with its null value included. Up to {30, 1000} keeps row 5 but
// leaves out row 1, whose value is 1500. Key searches see only the range, so account 10 is not
// found and {30} lands on row 5.
TEST_F(TnClientDataSetIndiceTest, SetRangeMostraSoAFaixa) {
    ds.SetIndexFieldNames("CONTA;VALOR");
    ds.SetRange({20}, {30, 1000});
    EXPECT_EQ(Codigos(ds), (std::vector<int>{6, 3, 2, 5}));
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_FALSE(ds.FindKey({10}));
    EXPECT_TRUE(ds.FindKey({30}));
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 5);
    // A row posted outside the range leaves the view.
    ds.Edit();
    ds.FieldByName("CONTA").SetValue(40);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.CancelRange();
    EXPECT_EQ(ds.RecordCount(), 7);
    // A range is a stretch of an order, so asking for one without an order is an error, just as
    // FindKey is.
    ds.SetIndexFieldNames("");
    EXPECT_THROW(ds.SetRange({1}, {2}), ENError);
}

// The first option ignores case and the second accepts a prefix. "alu" as a prefix therefore finds
// row 5, "aluguel sala", while ignoring case as well it reaches row 1, "Aluguel", first. With
// several matches the order in use decides: account 20 by CONTA;NOME gives row 6, as "Multa" sorts
// before "energia" in bytes.
TEST_F(TnClientDataSetIndiceTest, Locate) {
    struct Caso {
        const char* indice;
        const char* campos;
        std::vector<Variant> valores;
        OpcoesLocate opcoes;
        int codigo; // 0: not found
    };
    const std::vector<Caso> casos = {
        {"", "NOME", {"energia"}, {}, 2},
        {"", "NOME", {"ENERGIA"}, {}, 0},
        {"", "nome", {"ENERGIA"}, {true, false}, 2},
        {"", "NOME", {"ÁGUA"}, {true, false}, 3},
        {"", "NOME", {"alu"}, {false, true}, 5},
        {"", "NOME", {"ALU"}, {true, true}, 1},
        {"", "CONTA;DATA", {20, "2024-01-10"}, {}, 2},
        {"", "CONTA;VALOR", {20, Variant()}, {}, 6},
        {"", "VALOR", {"95,35"}, {}, 3},
        {"", "CODIGO", {42}, {}, 0},
        // Through an index: the first match in the index order.
        {"CONTA;NOME", "CONTA;NOME", {20, "energia"}, {}, 2},
        {"CONTA;NOME", "CONTA", {20}, {}, 6},
        {"NOME", "NOME", {"Al"}, {false, true}, 1},
        {"NOME", "NOME", {"al"}, {true, true}, 1},
        {"NOME", "NOME", {"Z"}, {false, true}, 0},
    };
    for (const auto& c : casos) {
        ds.SetIndexFieldNames(c.indice);
        // Each case starts from the first row, so the place where the previous search stopped has
        // no part in the result.
        ds.First();
        bool achou = ds.Locate(c.campos, c.valores, c.opcoes);
        EXPECT_EQ(achou, c.codigo != 0) << c.campos << " " << c.valores[0].AsString();
        if (achou) {
            EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), c.codigo)
                << c.campos << " " << c.valores[0].AsString();
        }
    }
    // One value for two fields and an unknown field are errors, not searches that find nothing.
    EXPECT_THROW(ds.Locate("NOME;CONTA", {"x"}), ENError);
    EXPECT_THROW(ds.Locate("NADA", {"x"}), ENError);
}

// After random posts, inserts and deletes, the view kept in step equals one built from scratch.
TEST_F(TnClientDataSetIndiceTest, IndiceMantidoPorPostsEExclusoes) {
    ds.AddIndex("Desc", "CONTA;VALOR", "VALOR");
    ds.SetIndexName("Desc");
    ds.SetFilter("CONTA <> 15");
    ds.SetFiltered(true);
    std::mt19937 rng(12345);
    auto sorteio = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int proximo = 100;
    for (int passo = 0; passo < 600; ++passo) {
        int acao = sorteio(10);
        // An empty view forces an insertion, since the other branches need a current row to edit
        // or delete.
        if (acao < 4 || ds.IsEmpty()) {
            if (sorteio(2))
                ds.Append();
            else
                ds.Insert();
            ds.FieldByName("CODIGO").SetValue(proximo++);
            ds.FieldByName("CONTA").SetValue(sorteio(4) * 5 + 10);
            ds.FieldByName("VALOR").SetValue(sorteio(3) ? Variant(sorteio(50)) : Variant());
            ds.Post();
        } else if (acao < 9) {
            ds.MoveBy(sorteio(7) - 3);
            int codigo = ds.FieldByName("CODIGO").AsInteger();
            ds.Edit();
            if (sorteio(2))
                ds.FieldByName("CONTA").SetValue(sorteio(4) * 5 + 10);
            else
                ds.FieldByName("VALOR").SetValue(sorteio(50));
            // Read before Post, while the field still belongs to the edited row. If the account
            // became 15, posting removes the row from the view and the cursor moves to another, so
            // the check on the code applies only when the row stays.
            const bool some = ds.FieldByName("CONTA").AsInteger() == 15; // leaves the filtered view
            ds.Post();
            if (!some) {
                ASSERT_EQ(ds.FieldByName("CODIGO").AsInteger(), codigo)
                    << "the cursor follows the posted row";
            }
        } else {
            ds.MoveBy(sorteio(7) - 3);
            ds.Delete();
        }
    }
    // Collected before cloning, so it holds what hundreds of small updates left behind and not
    // something rebuilt. The minimum size checked below keeps the comparison from passing on a
    // nearly empty view.
    std::vector<int> mantida = Codigos(ds);
    auto clone = TnClientDataSet::CloneCDS(ds, true); // builds its view from scratch
    EXPECT_EQ(Codigos(*clone), mantida);
    ASSERT_GT(mantida.size(), 20u);
    // And it is sorted: accounts up, then values down (so nulls last), with no hidden account.
    std::vector<std::pair<int, std::optional<Decimal>>> chaves;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        auto& valor = ds.FieldByName("VALOR");
        chaves.emplace_back(ds.FieldByName("CONTA").AsInteger(),
                            valor.IsNull() ? std::nullopt : std::optional(valor.AsDecimal()));
    }
    // Written apart from the dataset's own comparison, so an error shared by the maintained view
    // and its clone would still show. When either value is null, a comes first only if it has a
    // value and b does not; two nulls tie.
    auto antes = [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        if (!a.second || !b.second) return a.second.has_value() && !b.second.has_value();
        return *a.second > *b.second;
    };
    EXPECT_TRUE(std::is_sorted(chaves.begin(), chaves.end(), antes));
    EXPECT_TRUE(std::none_of(chaves.begin(), chaves.end(), [](const auto& c) { return c.first == 15; }));
}

// Filter text and the Filtered switch are separate: the text alone changes nothing, but once the
// switch is on a new text applies at once. Row 2 is the only one of account 20 above 100, since
// row 3 has 95.35 and row 6 is null. In the second filter rows 1 and 5 match by name and row 4 by
// date.
TEST_F(TnClientDataSetIndiceTest, FiltroDeTexto) {
    ds.SetFilter("CONTA = 20 and VALOR > 100");
    EXPECT_EQ(ds.RecordCount(), 7) << "not applied until Filtered";
    ds.SetFiltered(true);
    EXPECT_EQ(Codigos(ds), (std::vector<int>{2}));
    ds.SetFilter("upper(NOME) like 'ALUGUEL%' or DATA >= '2024-02-01'");
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(ds.RecordCount(), 3);
    // A posted row that no longer matches leaves the view; a new matching one enters it.
    ds.First();
    ds.Edit();
    ds.FieldByName("NOME").SetValue("Condomínio");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 4) << "the cursor goes to the next visible row";
    // Row 8 matches and is shown. Row 9 does not match, yet it is stored: it is hidden until the
    // filter is turned off, when the count goes to the seven first rows plus these two.
    teste::Acrescentar(ds, {8, "Aluguel março", 30, "1500", "2024-03-05"});
    teste::Acrescentar(ds, {9, "Luz", 20, "80", "2024-01-20"});
    EXPECT_EQ(Codigos(ds), (std::vector<int>{4, 5, 8}));
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 9);
    // The sum covers the nine rows, with the null value of row 6 adding nothing. It is compared as
    // a Decimal, so the cents must match exactly.
    EXPECT_EQ(ds.SumFloatValue("VALOR"), Decimal::Parse("4430.35"));
}

// The two errors appear at different moments. Broken syntax is refused as soon as the text is set,
// while an unknown field is noticed only when the filter is applied. That failure must leave
// Filtered off and the full view in place.
TEST_F(TnClientDataSetIndiceTest, FiltroInvalidoEhRecusado) {
    EXPECT_THROW(ds.SetFilter("CONTA = = 1"), EFiltroInvalido);
    ds.SetFilter("HISTORICO = 'x'");
    EXPECT_THROW(ds.SetFiltered(true), EFiltroInvalido);
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 7);
}

// A row is shown only if it passes both the text and the handler. The size is in bytes: the
// accented name of row 3 has four letters but five bytes, so it fails "more than 5", as does
// "Multa".
TEST_F(TnClientDataSetIndiceTest, OnFilterRecordComFiltroDeTexto) {
    ds.SetFilter("CONTA >= 20");
    ds.SetOnFilterRecord([](TnClientDataSet& d) { return d.FieldByName("NOME").AsString().size() > 5; });
    EXPECT_EQ(ds.RecordCount(), 7) << "both wait for Filtered";
    ds.SetFiltered(true);
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 5}));
    // Emptying the text leaves the handler working alone, which brings back rows 4 and 7, whose
    // accounts the text had excluded.
    ds.SetFilter("");
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 4, 5, 7}));
    // Fields read by the handler are those of the candidate row, even while another row is edited.
    ds.First();
    ds.Edit();
    ds.FieldByName("NOME").SetValue("Aluguel da sala grande");
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 5);
}

} // namespace
} // namespace fw
