// The typed bulk append (TnClientDataSet::AcrescentarLinhasTipadas): values written straight into the
// columns read back as SetValue stores them, a row that fails half-way is taken back whole, and the views,
// indexes and clones on the rows see the rows appended.

#include "framework/data/LinhaAcrescida.h"
#include "framework/data/PosicoesDados.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/tests/DataSetTeste.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace fw {
namespace {

using teste::Codigos;

// Every field type, with a calculated field among them (a bulk append's positions leave it out).
void CriarTodosOsTipos(TnClientDataSet& ds) {
    ds.AddField("PEQUENO", TipoCampo::Smallint);
    ds.AddField("INTEIRO", TipoCampo::Integer);
    ds.AddField("GRANDE", TipoCampo::Largeint);
    ds.AddField("FLAG", TipoCampo::Boolean);
    ds.AddField("DATA", TipoCampo::Date);
    ds.AddCalcField("CALCULADO", TipoCampo::Integer);
    ds.AddField("MOMENTO", TipoCampo::DateTime);
    ds.AddField("REAL", TipoCampo::Float);
    ds.AddField("MOEDA", TipoCampo::Currency);
    ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
    // No precision: room for a decimal too large for the column's word, kept in its side table.
    ds.AddField("SALDO", TipoCampo::FMTBcd, 0, 2);
    ds.AddField("NOME", TipoCampo::String, 40);
    ds.AddField("NOTA", TipoCampo::Memo);
    ds.AddField("HORA", TipoCampo::Time);
    ds.AddField("DADOS", TipoCampo::Blob);
    ds.CreateDataSet();
}

// A value as a filler gives it, by the setter it goes through: SetNulo, SetInteiro, SetDecimal, SetTexto,
// SetData or SetValor.
struct Nulo {};
using ValorTipado = std::variant<Nulo, std::int64_t, Decimal, std::string, Data, Variant>;

struct ValorDeCampo {
    const char* campo;
    ValorTipado valor;
};
using LinhaTipada = std::vector<ValorDeCampo>;

void Escrever(LinhaAcrescida& linha, std::size_t pos, const ValorTipado& valor) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Nulo>)
                linha.SetNulo(pos);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                linha.SetInteiro(pos, v);
            else if constexpr (std::is_same_v<T, Decimal>)
                linha.SetDecimal(pos, v);
            else if constexpr (std::is_same_v<T, std::string>)
                linha.SetTexto(pos, v);
            else if constexpr (std::is_same_v<T, Data>)
                linha.SetData(pos, v);
            else
                linha.SetValor(pos, v);
        },
        valor);
}

Variant ComoVariant(const ValorTipado& valor) {
    return std::visit(
        [](const auto& v) -> Variant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Nulo>)
                return Variant();
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return Variant(static_cast<long long>(v));
            else
                return Variant(v);
        },
        valor);
}

void AcrescentarTipadas(TnClientDataSet& ds, const std::vector<LinhaTipada>& linhas) {
    const auto posicoes = PosicoesDados(ds);
    ds.AcrescentarLinhasTipadas([&](std::size_t i, LinhaAcrescida& linha) {
        if (i == linhas.size()) return false;
        for (const auto& [campo, valor] : linhas[i])
            Escrever(linha, PosicaoDados(posicoes, ds, campo), valor);
        return true;
    });
}

void AcrescentarUmAUm(TnClientDataSet& ds, const std::vector<LinhaTipada>& linhas) {
    for (const auto& linha : linhas) {
        ds.Append();
        for (const auto& [campo, valor] : linha)
            ds.FieldByName(campo).SetValue(ComoVariant(valor));
        ds.Post();
    }
}

std::string TextoLongo() {
    std::string texto;
    for (int i = 0; i < 40; ++i)
        texto += "linha de histórico ";
    return texto;
}

// Each setter on every type, in the field's own form and in forms it converts, and nulls three ways (SetNulo,
// a null value, a field left unset; a blank text is null for a number, an empty text for a text field): the
// rows read back as the same rows appended one by one through SetValue.
TEST(TnClientDataSetLoteTipado, ValoresIguaisAosDoSetValueEmTodosOsTipos) {
    const std::vector<LinhaTipada> linhas{
        {{"PEQUENO", std::int64_t{-300}},
         {"INTEIRO", std::int64_t{2'000'000'000}},
         {"GRANDE", std::int64_t{9'000'000'000'000}},
         {"FLAG", Variant(true)},
         {"DATA", Variant(Data(2024, 3, 1))},
         {"MOMENTO", Variant(DataHora(Data(2024, 3, 1)).AddMilissegundos(37'800'000))},
         {"REAL", Variant(2.5)},
         {"MOEDA", Decimal::Parse("12.3456")},
         {"VALOR", Decimal::Parse("59.9")},
         {"NOME", std::string("Água")},
         {"NOTA", TextoLongo()},
         {"HORA", std::string("08:30:00")},
         {"DADOS", Variant(Bytes{1, 2, 3})}},
        {{"PEQUENO", std::string("12")},
         {"INTEIRO", Decimal::Parse("7.6")},
         {"GRANDE", Decimal(5)},
         {"FLAG", std::int64_t{1}},
         {"DATA", std::string("05/02/2024")},
         {"REAL", std::int64_t{3}},
         {"MOEDA", std::int64_t{4}},
         {"VALOR", Decimal::Parse("1200.555")},
         {"NOME", std::int64_t{42}},
         {"NOTA", Decimal::Parse("3.10")},
         {"HORA", Variant(DataHora(Data(2024, 3, 1)).AddMilissegundos(3'723'000))},
         {"DADOS", std::string("abc")}},
        {{"PEQUENO", Nulo{}},
         {"INTEIRO", std::string(" ")},
         {"FLAG", Variant()},
         {"DATA", Data()},
         {"VALOR", Decimal::Parse("-0.004")},
         {"NOME", std::string()},
         {"NOTA", Nulo{}},
         {"DADOS", Variant()}},
        {{"SALDO", Decimal::Parse("123456789012345678901.25")},
         {"MOEDA", Decimal::Parse("-7")},
         {"DATA", Data(2024, 12, 31)},
         {"MOMENTO", Data(2024, 2, 29)},
         {"NOTA", Data(2024, 2, 5)}},
    };
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log);
        TnClientDataSet tipado;
        CriarTodosOsTipos(tipado);
        tipado.LogChanges(log);
        AcrescentarTipadas(tipado, linhas);

        TnClientDataSet umAUm;
        CriarTodosOsTipos(umAUm);
        AcrescentarUmAUm(umAUm, linhas);

        EXPECT_EQ(tipado.GetFieldRecordValues(), umAUm.GetFieldRecordValues());
        EXPECT_EQ(tipado.ChangeCount(), log ? 4 : 0);
        tipado.First();
        EXPECT_EQ(tipado.FieldByName("NOTA").AsString(), TextoLongo());
        tipado.Next();
        EXPECT_EQ(tipado.FieldByName("INTEIRO").AsInteger(), 8);
        EXPECT_EQ(tipado.FieldByName("NOME").AsString(), "42");
        tipado.Next();
        EXPECT_TRUE(tipado.FieldByName("INTEIRO").IsNull()) << "a blank text is null for a number";
        EXPECT_FALSE(tipado.FieldByName("NOME").IsNull()) << "an empty text stays a text";
        EXPECT_TRUE(tipado.FieldByName("GRANDE").IsNull()) << "a field left unset is null";
        EXPECT_TRUE(tipado.FieldByName("CALCULADO").IsNull());
        tipado.Next();
        EXPECT_EQ(tipado.FieldByName("SALDO").Value().AsDecimal().ToString(), "123456789012345678901.25");
    }
}

// A row that fails half-way (a value its field refuses, a field set twice, a position past the last field,
// the filler raising) stops the append: the rows before it stay whole, nothing of the failing row stays in
// any column (a decimal too large for a column's word and a text included), and the dataset stays usable. A
// row the filler ends with false after setting some fields is dropped the same way, without an error. Also
// when the failing row is the first of a new block of the columns (row 4096).
TEST(TnClientDataSetLoteTipado, LinhaQueFalhaAMeioNaoDeixaNada) {
    struct Caso {
        const char* descricao;
        std::function<void(LinhaAcrescida&, const std::map<std::string, std::size_t>&)> falhar;
        bool levanta = true;
    };
    const std::vector<Caso> casos{
        {"a text in an integer field", [](auto& l, const auto& p) { l.SetTexto(p.at("INTEIRO"), "abc"); }},
        {"a small integer out of range",
         [](auto& l, const auto& p) { l.SetInteiro(p.at("PEQUENO"), 70'000); }},
        {"an impossible date", [](auto& l, const auto& p) { l.SetTexto(p.at("DATA"), "31/02/2024"); }},
        {"a field set twice", [](auto& l, const auto& p) { l.SetTexto(p.at("NOME"), "de novo"); }},
        {"a position past the last field", [](auto& l, const auto&) { l.SetNulo(l.QtdCampos()); }},
        {"the filler raising", [](auto&, const auto&) { throw std::runtime_error("leitura interrompida"); }},
        {"the filler ending the rows", [](auto&, const auto&) {}, false},
    };
    for (const std::size_t antes : {std::size_t{2}, std::size_t{4095}}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.descricao) + ", rows before: " + std::to_string(antes));
            TnClientDataSet ds;
            CriarTodosOsTipos(ds);
            ds.LogChanges(true);
            AcrescentarUmAUm(ds, {{{"INTEIRO", std::int64_t{0}}, {"NOME", std::string("existente")}}});
            ds.MergeChangeLog();
            const auto p = PosicoesDados(ds);
            const auto acrescentar = [&] {
                ds.AcrescentarLinhasTipadas([&](std::size_t i, LinhaAcrescida& linha) {
                    linha.SetInteiro(p.at("INTEIRO"), static_cast<std::int64_t>(i) + 1);
                    linha.SetTexto(p.at("NOME"), "linha " + std::to_string(i + 1));
                    if (i < antes) return true;
                    linha.SetDecimal(p.at("SALDO"), Decimal::Parse("123456789012345678901.25"));
                    linha.SetValor(p.at("DADOS"), Variant(Bytes{9, 9}));
                    linha.SetTexto(p.at("NOTA"), TextoLongo());
                    linha.SetNulo(p.at("MOEDA"));
                    c.falhar(linha, p);
                    return false;
                });
            };
            if (c.levanta)
                EXPECT_ANY_THROW(acrescentar());
            else
                EXPECT_NO_THROW(acrescentar());

            ASSERT_EQ(ds.RecordCount(), static_cast<int>(antes) + 1);
            EXPECT_EQ(ds.ChangeCount(), static_cast<int>(antes)) << "the rows before stay, logged";
            ds.Last();
            EXPECT_EQ(ds.FieldByName("INTEIRO").AsInteger(), static_cast<int>(antes));
            EXPECT_EQ(ds.FieldByName("NOME").AsString(), "linha " + std::to_string(antes));
            EXPECT_TRUE(ds.FieldByName("SALDO").IsNull());
            // A row appended afterwards lines up in every column, with nothing of the failed row.
            AcrescentarUmAUm(ds, {{{"INTEIRO", std::int64_t{-1}},
                                   {"NOME", std::string("depois")},
                                   {"SALDO", Decimal::Parse("1.50")},
                                   {"MOEDA", Decimal(2)}}});
            ds.Last();
            EXPECT_EQ(ds.FieldByName("INTEIRO").AsInteger(), -1);
            EXPECT_EQ(ds.FieldByName("NOME").AsString(), "depois");
            EXPECT_EQ(ds.FieldByName("SALDO").Value().AsDecimal().ToString(), "1.50");
            EXPECT_FALSE(ds.FieldByName("MOEDA").IsNull());
            EXPECT_TRUE(ds.FieldByName("DADOS").IsNull());
            EXPECT_TRUE(ds.FieldByName("NOTA").IsNull());
            ds.First();
            EXPECT_EQ(ds.FieldByName("NOME").AsString(), "existente");
        }
    }
}

// Rows appended typed take their place in the index's order, are found by key and by Locate, enter a clone's
// view and its filter, and the change log when it is on.
TEST(TnClientDataSetLoteTipado, VisoesEIndicesVeemAsLinhas) {
    TnClientDataSet ds;
    teste::CriarLancamentos(ds);
    teste::Preencher(ds, teste::LancamentosPadrao());
    ds.LogChanges(true);
    ds.SetIndexFieldNames("NOME");
    auto clone = TnClientDataSet::CloneCDS(ds);
    auto filtrado = TnClientDataSet::CloneCDS(ds);
    filtrado->SetFilter("CONTA = 40");
    filtrado->SetFiltered(true);
    const std::vector<std::pair<int, const char*>> novos{{9, "Zelador"}, {7, "Banco"}, {8, "Caixa"}};
    const auto p = PosicoesDados(ds);
    ds.AcrescentarLinhasTipadas([&](std::size_t i, LinhaAcrescida& linha) {
        if (i == novos.size()) return false;
        linha.SetInteiro(p.at("CODIGO"), novos[i].first);
        linha.SetTexto(p.at("NOME"), novos[i].second);
        linha.SetInteiro(p.at("CONTA"), 40);
        linha.SetDecimal(p.at("VALOR"), Decimal(novos[i].first));
        linha.SetValor(p.at("DATA"), Variant(Data(2024, 4, novos[i].first)));
        return true;
    });

    TnClientDataSet umAUm;
    teste::CriarLancamentos(umAUm);
    teste::Preencher(umAUm, teste::LancamentosPadrao());
    umAUm.SetIndexFieldNames("NOME");
    for (const auto& [codigo, nome] : novos)
        teste::Acrescentar(umAUm, {codigo, nome, 40, "1", "2024-04-01"});
    EXPECT_EQ(Codigos(ds), Codigos(umAUm));
    EXPECT_EQ(Codigos(ds).size(), 8U);
    ASSERT_TRUE(ds.FindKey({"Caixa"}));
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 8);
    ASSERT_TRUE(ds.Locate("CODIGO", {7}));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Banco");
    EXPECT_EQ(ds.FieldByName("DATA").AsData().ToString(), "07/04/2024");
    EXPECT_EQ(clone->RecordCount(), 8);
    EXPECT_EQ(Codigos(*filtrado), (std::vector<int>{9, 7, 8}));
    EXPECT_EQ(ds.ChangeCount(), 3);
    for (const auto& alteracao : ds.Delta())
        EXPECT_EQ(alteracao.tipo, Alteracao::Tipo::Inserido);
}

// An integer set typed at the edges of each integer type, and one past them, into fields of every kind: it
// goes in as SetValue stores it, or is refused as SetValue refuses it, whether it fits the field as it is or
// is converted.
TEST(TnClientDataSetLoteTipado, InteirosNosLimitesDeCadaCampo) {
    const std::int64_t valores[] = {0,
                                    -1,
                                    INT16_MIN,
                                    INT16_MAX,
                                    INT16_MAX + 1,
                                    INT16_MIN - 1,
                                    INT32_MIN,
                                    INT32_MAX,
                                    std::int64_t{INT32_MAX} + 1,
                                    std::int64_t{INT32_MIN} - 1,
                                    INT64_MIN,
                                    INT64_MAX};
    const char* campos[] = {"PEQUENO", "INTEIRO", "GRANDE", "FLAG", "REAL", "MOEDA", "NOME", "DATA"};
    // The value read back, or nothing when the write was refused.
    const auto lido = [](TnClientDataSet& ds, const char* campo) -> std::optional<Variant> {
        if (ds.RecordCount() == 0) return std::nullopt;
        ds.Last();
        return ds.FieldByName(campo).Value();
    };
    for (const char* campo : campos) {
        for (const std::int64_t v : valores) {
            SCOPED_TRACE(std::string(campo) + " " + std::to_string(v));
            TnClientDataSet tipado;
            CriarTodosOsTipos(tipado);
            const auto p = PosicoesDados(tipado);
            bool tipadoRecusou = false;
            try {
                tipado.AcrescentarLinhasTipadas([&](std::size_t i, LinhaAcrescida& linha) {
                    if (i == 1) return false;
                    linha.SetInteiro(p.at(campo), v);
                    return true;
                });
            } catch (const std::exception&) {
                tipadoRecusou = true;
            }
            TnClientDataSet umAUm;
            CriarTodosOsTipos(umAUm);
            bool umAUmRecusou = false;
            try {
                umAUm.Append();
                umAUm.FieldByName(campo).SetValue(Variant(static_cast<long long>(v)));
                umAUm.Post();
            } catch (const std::exception&) {
                umAUmRecusou = true;
                umAUm.Cancel();
            }
            EXPECT_EQ(tipadoRecusou, umAUmRecusou);
            EXPECT_EQ(lido(tipado, campo), lido(umAUm, campo));
        }
    }
}

// Texts over several of a column's blocks (4,096 rows each), their lengths growing past the room a new block
// takes from the last, nulls and empty texts among them, in two appends: every text reads back as written.
TEST(TnClientDataSetLoteTipado, TextosEmVariosBlocos) {
    TnClientDataSet ds;
    teste::CriarLancamentos(ds);
    const auto texto = [](std::size_t i) -> std::optional<std::string> {
        if (i % 997 == 0) return std::nullopt;
        const std::size_t tamanho = i < 8'192 ? i % 7 : (i % 50) * (i / 4'096);
        return (i % 3 ? std::to_string(i) : std::string()) +
               std::string(tamanho, static_cast<char>('a' + i % 26));
    };
    const auto p = PosicoesDados(ds);
    std::size_t feitas = 0;
    for (const std::size_t ate : {std::size_t{5'000}, std::size_t{21'000}})
        ds.AcrescentarLinhasTipadas([&](std::size_t, LinhaAcrescida& linha) {
            if (feitas == ate) return false;
            linha.SetInteiro(p.at("CODIGO"), static_cast<std::int64_t>(feitas));
            if (const auto t = texto(feitas)) linha.SetTexto(p.at("NOME"), *t);
            ++feitas;
            return true;
        });
    ASSERT_EQ(ds.RecordCount(), 21'000);
    std::size_t i = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++i) {
        const auto esperado = texto(i);
        ASSERT_EQ(ds.FieldByName("NOME").IsNull(), !esperado) << i;
        if (esperado) ASSERT_EQ(ds.FieldByName("NOME").AsString(), *esperado) << i;
    }
}

} // namespace
} // namespace fw
