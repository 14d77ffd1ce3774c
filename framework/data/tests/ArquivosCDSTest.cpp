/*
 * Checks how datasets are saved to and loaded from XML and JSON, and how they are written as
 * delimited text. The round trips send a source dataset through each entry of kVias and compare
 * both ends as strings made by Definicoes and Linhas, so a mismatch prints readably. Other tests
 * pin the exact output, or feed broken input and require an ENError with a given text and a
 * dataset left as it was. Files go to a PastaTemporaria created by each test or case.
 */
#include "framework/data/ArquivosCDS.h"

#include "framework/base/Hash.h"
#include "framework/base/Json.h"
#include "framework/data/tests/DataSetTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <span>

namespace fw {
namespace {

using teste::PastaTemporaria;

// The value with its kind, so that a round trip that changes either shows.
std::string Descrever(const Variant& v) {
    if (v.IsNull()) return "null";
    // Bytes are shown in Base64 behind a prefix, so an empty blob reads "blob:" and stays distinct
    // from "null".
    if (const auto* b = v.Get<Bytes>()) return "blob:" + Base64Encode(std::span<const std::uint8_t>(*b));
    return fmt::format("{}:{}", static_cast<int>(v.Tipo()), v.AsString());
}

// The stored fields as "NOME:tipo:tamanho:escala".
std::vector<std::string> Definicoes(TnClientDataSet& ds) {
    // Calculated fields are left out because the formats do not carry them; counting them would
    // make source and destination differ by CALC.
    std::vector<std::string> defs;
    for (auto& f : ds.Fields())
        if (!f.Calculado())
            defs.push_back(
                fmt::format("{}:{}:{}:{}", f.Nome(), static_cast<int>(f.Tipo()), f.Tamanho(), f.Escala()));
    return defs;
}

// Each visible row as its described stored values, in the view's order; the cursor is put back.
std::vector<std::vector<std::string>> Linhas(TnClientDataSet& ds) {
    std::vector<std::vector<std::string>> linhas;
    ds.ForEach([&](TnClientDataSet&) {
        std::vector<std::string> linha;
        for (auto& f : ds.Fields())
            if (!f.Calculado()) linha.push_back(Descrever(f.Value()));
        linhas.push_back(std::move(linha));
    });
    return linhas;
}

// Twenty digits before the point and five after: more than a double or a 64-bit integer can hold,
// so a conversion through either would change the text.
const char* const kDecimalLongo = "-98765432109876543210.12345";

// Every field type, a calculated field, and rows with every kind of value: full, all null, and empty but
// not null.
void CriarTodosTipos(TnClientDataSet& ds) {
    // The fields cover sizes, scales and the defaults used when neither is given, since Definicoes
    // compares those as well as the values.
    ds.AddField("TEXTO", TipoCampo::String, 200);
    ds.AddField("MEMO", TipoCampo::Memo);
    ds.AddField("PEQUENO", TipoCampo::Smallint);
    ds.AddField("INTEIRO", TipoCampo::Integer);
    ds.AddField("GRANDE", TipoCampo::Largeint);
    ds.AddField("REAL", TipoCampo::Float);
    ds.AddField("MOEDA", TipoCampo::Currency, 0, 4);
    ds.AddField("BCD", TipoCampo::BCD, 18, 2);
    ds.AddField("EXATO", TipoCampo::FMTBcd, 38);
    ds.AddField("DATA", TipoCampo::Date);
    ds.AddField("HORA", TipoCampo::Time);
    ds.AddField("MOMENTO", TipoCampo::DateTime);
    ds.AddField("ATIVO", TipoCampo::Boolean);
    ds.AddField("ARQUIVO", TipoCampo::Blob);
    ds.AddCalcField("CALC", TipoCampo::String, 10);
    ds.SetEvento(Evento::OnCalcFields, [](TnClientDataSet& d) { d.FieldByName("CALC").SetValue("calc"); });
    ds.CreateDataSet();

    ds.Append();
    // Quotes, angle brackets and "&" need escaping in both formats or in one of them. A raw tab or
    // line break inside an XML attribute is read back as a space, so these survive only when
    // written as character references.
    ds.FieldByName("TEXTO").SetValue(
        "Aspas \"duplas\" e 'simples' <tag> & ç ã 日本 🙂\ttab\nlinha\r\nfim");
    // CDATA marks and a literal "&amp;" must come back as the same characters; decoding twice
    // would turn "&amp;" into "&".
    ds.FieldByName("MEMO").SetValue("]]> <![CDATA[ &amp; não é entidade");
    // The lowest Smallint, the highest Integer and the highest Largeint. The last is above 2 to
    // the 53rd power, so passing it through a double would round it.
    ds.FieldByName("PEQUENO").SetValue(-32768);
    ds.FieldByName("INTEIRO").SetValue(2147483647);
    ds.FieldByName("GRANDE").SetValue(9223372036854775807LL);
    // One third has no finite decimal form, so the text written for it must carry enough digits to
    // give the same number back.
    ds.FieldByName("REAL").SetValue(1.0 / 3.0);
    ds.FieldByName("MOEDA").SetValue(Decimal::Parse("1234.5678"));
    // The whole part is zero, so a format that handles it apart from the fraction would lose the
    // sign.
    ds.FieldByName("BCD").SetValue(Decimal::Parse("-0.01"));
    ds.FieldByName("EXATO").SetValue(Decimal::Parse(kDecimalLongo));
    ds.FieldByName("DATA").SetValue(Data(2024, 2, 29));
    ds.FieldByName("HORA").SetValue("23:59:58");
    // The 123 milliseconds show whether the time is cut to whole seconds on the way.
    ds.FieldByName("MOMENTO").SetValue(DataHora(Data(2024, 12, 31), 23, 59, 59, 123));
    ds.FieldByName("ATIVO").SetValue(true);
    // Holds a zero byte, a byte that UTF-8 does not allow and markup characters, none of which
    // could travel as plain text.
    ds.FieldByName("ARQUIVO").SetValue(Bytes{0, 1, 2, 255, '<', '&', '"'});
    ds.Post();

    // Nothing is set between Append and Post, which gives the row where all stored values are
    // null.
    ds.Append();
    ds.Post();

    ds.Append();
    // Empty text, zero, false and an empty blob must not be taken for null, nor null for them; the
    // previous row is the other half of that check.
    ds.FieldByName("TEXTO").SetValue("");
    ds.FieldByName("INTEIRO").SetValue(0);
    ds.FieldByName("ATIVO").SetValue(false);
    ds.FieldByName("ARQUIVO").SetValue(Bytes{});
    ds.Post();
    ds.MergeChangeLog();
}

// Takes origem's rows to destino through one of the formats.
struct Via {
    const char* nome;
    std::function<void(TnClientDataSet& origem, TnClientDataSet& destino, const PastaTemporaria& pasta)>
        copiar;
};

// The XML route passes through a real file. The JSON route is dumped to text and parsed again, so
// that the text form is tested and not just the object in memory.
const Via kVias[] = {
    {"XML",
     [](TnClientDataSet& origem, TnClientDataSet& destino, const PastaTemporaria& pasta) {
         const auto arquivo = pasta.Caminho() / "dados.xml";
         SalvarXML(origem, arquivo);
         CarregarXML(destino, arquivo);
     }},
    {"JSON", [](TnClientDataSet& origem, TnClientDataSet& destino,
                const PastaTemporaria&) { DeJson(destino, LerJson(ParaJson(origem).dump())); }},
};

TEST(ArquivosCDS, IdaEVoltaDeTodosOsTiposNumDataSetSemCampos) {
    for (const auto& via : kVias) {
        SCOPED_TRACE(via.nome);
        PastaTemporaria pasta;
        TnClientDataSet origem;
        CriarTodosTipos(origem);
        // Leaves the source on row 2 of 3, so a save that ends on the first or the last row fails
        // the RecNo check below.
        origem.First();
        origem.Next();
        TnClientDataSet destino;

        via.copiar(origem, destino, pasta);

        EXPECT_EQ(origem.RecNo(), 2);
        // The destination had no fields, so these definitions can only have come from the data
        // read. CALC is missing there because calculated fields are not written.
        EXPECT_EQ(Definicoes(destino), Definicoes(origem));
        EXPECT_EQ(destino.FindField("CALC"), nullptr);
        EXPECT_EQ(Linhas(destino), Linhas(origem));
        EXPECT_EQ(destino.RecNo(), 1);
        // Loaded rows count as original data: a load that logged them as inserts would give 3
        // here.
        EXPECT_EQ(destino.ChangeCount(), 0);
        EXPECT_EQ(destino.FieldByName("EXATO").AsDecimal().ToString(), kDecimalLongo);
    }
}

// With no rows there are still fields to carry: the destination must end up open, empty and with
// the same definitions, not closed or without columns.
TEST(ArquivosCDS, IdaEVoltaDeUmDataSetVazio) {
    for (const auto& via : kVias) {
        SCOPED_TRACE(via.nome);
        PastaTemporaria pasta;
        TnClientDataSet origem;
        teste::CriarLancamentos(origem);
        TnClientDataSet destino;

        via.copiar(origem, destino, pasta);

        EXPECT_TRUE(destino.Active());
        EXPECT_TRUE(destino.IsEmpty());
        EXPECT_EQ(Definicoes(destino), Definicoes(origem));
    }
}

// Compares the whole file, so a change in layout, attribute order or number format shows here. A
// field declared without size or scale is written with 0 and -1, and 1.5 in a field of scale 2
// becomes "1.50".
TEST(ArquivosCDS, XmlGravadoNoFormatoDoPacote) {
    PastaTemporaria pasta;
    TnClientDataSet ds;
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.AddField("DESCR", TipoCampo::String, 20);
    ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
    ds.AddField("DATA", TipoCampo::Date);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("CODIGO").SetValue(1);
    ds.FieldByName("DESCR").SetValue("a<b & \"c\" é");
    ds.FieldByName("VALOR").SetValue("1.5");
    ds.FieldByName("DATA").SetValue(Data(2024, 1, 31));
    ds.Post();
    // Only CODIGO is set, so the other three are null; the XML leaves their attributes out, which
    // is how a null differs from an empty text.
    ds.Append();
    ds.FieldByName("CODIGO").SetValue(2);
    ds.Post();

    const auto arquivo = pasta.Caminho() / "pacote.xml";
    SalvarXML(ds, arquivo);

    EXPECT_EQ(
        PastaTemporaria::Ler(arquivo),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<DATAPACKET Version=\"1\">\n"
        "  <METADATA>\n"
        "    <FIELDS>\n"
        "      <FIELD nome=\"CODIGO\" tipo=\"Integer\" tamanho=\"0\" escala=\"-1\" />\n"
        "      <FIELD nome=\"DESCR\" tipo=\"String\" tamanho=\"20\" escala=\"-1\" />\n"
        "      <FIELD nome=\"VALOR\" tipo=\"FMTBcd\" tamanho=\"18\" escala=\"2\" />\n"
        "      <FIELD nome=\"DATA\" tipo=\"Date\" tamanho=\"0\" escala=\"-1\" />\n"
        "    </FIELDS>\n"
        "  </METADATA>\n"
        "  <ROWDATA>\n"
        "    <ROW CODIGO=\"1\" DESCR=\"a&lt;b &amp; &quot;c&quot; é\" VALOR=\"1.50\" DATA=\"2024-01-31\" />\n"
        "    <ROW CODIGO=\"2\" />\n"
        "  </ROWDATA>\n"
        "</DATAPACKET>\n");
}

TEST(ArquivosCDS, JsonGuardaComoTextoODecimalQueODoubleNaoGuarda) {
    TnClientDataSet ds;
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.AddField("VALOR", TipoCampo::FMTBcd, 32, 2);
    ds.AddField("DATA", TipoCampo::Date);
    ds.CreateDataSet();
    // 12345678901234567.89 has 19 significant digits, too many for a double, so it is expected as
    // a JSON string, while 1.5 stays a number. The empty text given to a decimal field becomes
    // null.
    for (auto [codigo, valor] : {std::pair{1, "12345678901234567.89"}, {2, "1.5"}, {3, ""}}) {
        ds.Append();
        ds.FieldByName("CODIGO").SetValue(codigo);
        ds.FieldByName("VALOR").SetValue(valor);
        if (codigo == 1) ds.FieldByName("DATA").SetValue(Data(2024, 1, 31));
        ds.Post();
    }

    // Rows are lists in the order of "campos", so a null keeps its place in the list, unlike the
    // XML attribute that is omitted. Comparing parsed documents leaves spacing out of the test.
    EXPECT_EQ(ParaJson(ds), LerJson(R"({"campos": [
        {"nome": "CODIGO", "tipo": "Integer", "tamanho": 0, "escala": -1},
        {"nome": "VALOR", "tipo": "FMTBcd", "tamanho": 32, "escala": 2},
        {"nome": "DATA", "tipo": "Date", "tamanho": 0, "escala": -1}],
        "linhas": [[1, "12345678901234567.89", "2024-01-31"], [2, 1.5, null], [3, null, null]]})"));
}

// Loads into a dataset that already has its own fields. Values must find their field by name in
// any case and order, a read-only or required flag must not stop them, and the handlers must stay
// silent.
TEST(ArquivosCDS, CarregarSubstituiAsLinhasSemEventosNemLogECursorVoltaAoInicio) {
    for (const auto& via : kVias) {
        SCOPED_TRACE(via.nome);
        PastaTemporaria pasta;
        TnClientDataSet origem;
        teste::CriarLancamentos(origem);
        teste::Preencher(origem, teste::LancamentosPadrao());
        // The sixth row has no name, while the destination's Nome is required: a load that applied
        // the checks of Post would fail on it.
        teste::Acrescentar(origem, {6, nullptr, 40, nullptr, nullptr});

        // The same fields in other case and order, with flags, handlers and a pending change.
        TnClientDataSet destino("Destino");
        destino.AddField("Data", TipoCampo::Date);
        destino.AddField("codigo", TipoCampo::Integer).SetReadOnly(true);
        destino.AddField("Nome", TipoCampo::String, 40).SetRequired(true);
        destino.AddField("Conta", TipoCampo::Integer);
        destino.AddField("Valor", TipoCampo::FMTBcd, 18, 2);
        destino.AddCalcField("DOBRO", TipoCampo::Integer);
        destino.CreateDataSet();
        // This row and its entry in the change log must both be gone after the load, which the six
        // codes and the count of zero confirm.
        destino.Append();
        destino.FieldByName("Nome").SetValue("antiga");
        destino.Post();
        int eventos = 0;
        // The counters are attached after the old row is posted, so whatever they count comes from
        // the load or from the edit at the end.
        for (auto e : {Evento::BeforeInsert, Evento::OnNewRecord, Evento::BeforePost, Evento::AfterPost})
            destino.SetEvento(e, [&](TnClientDataSet&) { ++eventos; });
        destino.SetEvento(Evento::OnCalcFields, [](TnClientDataSet& d) {
            d.FieldByName("DOBRO").SetValue(d.FieldByName("CODIGO").AsInteger() * 2);
        });
        int mudancas = 0;
        destino.FieldByName("Nome").SetOnChange([&](TnField&) { ++mudancas; });

        via.copiar(origem, destino, pasta);

        EXPECT_EQ(eventos, 0);
        EXPECT_EQ(mudancas, 0);
        EXPECT_EQ(destino.ChangeCount(), 0);
        EXPECT_EQ(Linhas(destino).size(), 6u);
        EXPECT_EQ(destino.RecNo(), 1);
        // OnCalcFields is the exception to the silence: row 1 has CODIGO 1, so DOBRO must read 2
        // straight after the load.
        EXPECT_EQ(destino.FieldByName("DOBRO").AsInteger(), 2);
        EXPECT_EQ(teste::Codigos(destino), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        destino.Last();
        EXPECT_TRUE(destino.FieldByName("NOME").IsNull());

        // Flags, handlers and the change log are back.
        EXPECT_TRUE(destino.FieldByName("CODIGO").ReadOnly());
        EXPECT_TRUE(destino.FieldByName("NOME").Required());
        EXPECT_TRUE(destino.LogChanges());
        // Proves that the load suspended the handlers without removing them. Edit and Post on an
        // existing row raise BeforePost and AfterPost but not the two insert events, hence 2; the
        // one assignment gives one OnChange and one logged change.
        destino.Edit();
        destino.FieldByName("NOME").SetValue("nova");
        destino.Post();
        EXPECT_EQ(eventos, 2);
        EXPECT_EQ(mudancas, 1);
        EXPECT_EQ(destino.ChangeCount(), 1);
    }
}

TEST(ArquivosCDS, GravarVisitaAsLinhasVisiveisNaOrdemAtualERestauraOCursor) {
    for (const auto& via : kVias) {
        SCOPED_TRACE(via.nome);
        PastaTemporaria pasta;
        TnClientDataSet origem;
        teste::CriarLancamentos(origem);
        teste::Preencher(origem, teste::LancamentosPadrao());
        // The filter hides the rows of account 30 and the index sorts by amount. The destination
        // has neither, so the codes 3, 4, 2 found there are the order in which the rows were
        // written.
        origem.SetFilter("CONTA <> 30");
        origem.SetFiltered(true);
        origem.SetIndexFieldNames("VALOR");
        origem.First();
        origem.Next();
        TnClientDataSet destino;

        via.copiar(origem, destino, pasta);

        EXPECT_EQ(teste::Codigos(destino), (std::vector<int>{3, 4, 2}));
        // The cursor is checked by position and by content: row 2 of the view must still be code
        // 4.
        EXPECT_EQ(origem.RecNo(), 2);
        EXPECT_EQ(origem.FieldByName("CODIGO").AsInteger(), 4);
    }
}

TEST(ArquivosCDS, CamposDiferentesDoArquivoSaoRecusadosSemMexerNoDataSet) {
    struct Caso {
        const char* nome;
        // Runs before CriarLancamentos adds the common fields, so each case changes only what
        // comes in front of them.
        std::function<void(TnClientDataSet&)> alterar; // fields added before those of Lancamentos
        const char* trecho;
    };
    // The file always has EXTRA as String. The destination has, in turn, a further field OUTRO, an
    // EXTRA of type Integer, and no EXTRA at all.
    const Caso casos[] = {
        {"campo só no dataset",
         [](TnClientDataSet& ds) {
             ds.AddField("EXTRA", TipoCampo::String, 10);
             ds.AddField("OUTRO", TipoCampo::Integer);
         },
         "o campo OUTRO do dataset Destino não está no arquivo"},
        {"tipo diferente", [](TnClientDataSet& ds) { ds.AddField("EXTRA", TipoCampo::Integer); },
         "o campo EXTRA é String no arquivo e Integer no dataset Destino"},
        {"campo só no arquivo", [](TnClientDataSet&) {}, "o campo EXTRA não existe no dataset Destino"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        PastaTemporaria pasta;
        const auto arquivo = pasta.Caminho() / "lancamentos.xml";
        {
            TnClientDataSet origem;
            origem.AddField("EXTRA", TipoCampo::String, 10);
            teste::CriarLancamentos(origem);
            teste::Preencher(origem, teste::LancamentosPadrao());
            SalvarXML(origem, arquivo);
        }
        TnClientDataSet destino("Destino");
        caso.alterar(destino);
        teste::CriarLancamentos(destino);
        teste::Acrescentar(destino, {9, "fica", 10, "1.00", "2024-01-01"});

        // A try block in place of EXPECT_THROW, because the text is examined: it must name both
        // the file and the field at fault. ADD_FAILURE does not throw, so the checks after the
        // block run even when the load wrongly succeeds.
        try {
            CarregarXML(destino, arquivo);
            ADD_FAILURE() << "sem erro";
        } catch (const ENError& e) {
            EXPECT_NE(std::string(e.what()).find(arquivo.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(caso.trecho), std::string::npos) << e.what();
        }
        // The row and its pending insert are both still there, so the fields were compared before
        // anything was cleared.
        EXPECT_EQ(teste::Codigos(destino), std::vector<int>{9});
        EXPECT_EQ(destino.ChangeCount(), 1);
    }
}

// Wraps the given FIELD and ROW elements in a version 1 packet that is otherwise complete, so a
// case fails only for what it passes in.
std::string Pacote(std::string_view campos, std::string_view linhas) {
    return fmt::format(
        "<DATAPACKET Version=\"1\"><METADATA><FIELDS>{}</FIELDS></METADATA><ROWDATA>{}</ROWDATA>"
        "</DATAPACKET>",
        campos, linhas);
}

TEST(ArquivosCDS, XmlMalFormadoLevantaErroComArquivoEProblema) {
    const std::string codigo = R"(<FIELD nome="CODIGO" tipo="Integer" tamanho="0" escala="-1"/>)";
    struct Caso {
        std::string conteudo;
        const char* trecho;
    };
    // The cases go inwards from the document to its root, version, field definitions, rows and
    // values. Records are numbered from 1, so a bad second ROW is "registro 2". "codigo" repeats
    // "CODIGO" because names ignore case, 3000000000 is above the Integer limit of 2147483647, and
    // 2023 has no February 29.
    const Caso casos[] = {
        {"", "No document element found"},
        {"<?xml version=\"1.0\"?>\n<DATAPACKET Version=\"1\">\n<METADATA>\n<FIELDS>\n<FIELD nome=\"A\" "
         "</FIELDS>",
         "linha 5: "},
        {"<OUTRO/>", "o elemento principal é <OUTRO> e não <DATAPACKET>"},
        {"<DATAPACKET Version=\"2\"/>", "versão \"2\" não suportada"},
        {"<DATAPACKET Version=\"1\"><ROWDATA/></DATAPACKET>", "falta METADATA/FIELDS"},
        {Pacote("", ""), "nenhum campo definido"},
        {Pacote(R"(<FIELD nome="A" tipo="Texto"/>)", ""), "o campo A tem o tipo desconhecido \"Texto\""},
        {Pacote(R"(<FIELD tipo="Integer"/>)", ""), "campo sem nome"},
        {Pacote(R"(<FIELD nome="A" tipo="Integer" escala="x"/>)", ""),
         "FIELD A: escala=\"x\" não é um número"},
        {Pacote(codigo + R"(<FIELD nome="codigo" tipo="String"/>)", ""),
         "o campo codigo aparece mais de uma vez"},
        {"<DATAPACKET Version=\"1\"><METADATA><FIELDS>" + codigo + "</FIELDS></METADATA></DATAPACKET>",
         "falta ROWDATA"},
        {Pacote(codigo, R"(<ROW CODIGO="1"/><ROW CODIGO="2" OUTRO="x"/>)"),
         "registro 2: OUTRO não é um campo"},
        {Pacote(codigo, R"(<ROW CODIGO="1,5"/>)"),
         "registro 1, campo CODIGO: \"1,5\" não é um valor Integer"},
        {Pacote(codigo, R"(<ROW CODIGO=""/>)"), "registro 1, campo CODIGO: \"\" não é um valor Integer"},
        {Pacote(codigo, R"(<ROW CODIGO="3000000000"/>)"),
         "registro 1, campo CODIGO: 3000000000 está fora da faixa"},
        {Pacote(R"(<FIELD nome="B" tipo="Blob"/>)", R"(<ROW B="@@"/>)"), "\"@@\" não é um valor Blob"},
        {Pacote(R"(<FIELD nome="L" tipo="Boolean"/>)", R"(<ROW L="S"/>)"), "\"S\" não é um valor Boolean"},
        {Pacote(R"(<FIELD nome="D" tipo="Date"/>)", R"(<ROW D="2023-02-29"/>)"),
         "\"2023-02-29\" não é um valor Date"},
        {Pacote(R"(<FIELD nome="V" tipo="BCD" escala="2"/>)", R"(<ROW V="1.234,5"/>)"),
         "\"1.234,5\" não é um valor BCD"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.conteudo);
        PastaTemporaria pasta;
        const auto arquivo = pasta.Criar("malformado.xml", caso.conteudo);
        TnClientDataSet ds;
        // Several cases declare fields this dataset does not have, yet expect the error about the
        // value: the file's own faults are reported ahead of a mismatch with the dataset.
        teste::CriarLancamentos(ds);
        teste::Preencher(ds, teste::LancamentosPadrao());

        try {
            CarregarXML(ds, arquivo);
            ADD_FAILURE() << "sem erro";
        } catch (const ENError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("Arquivo " + arquivo.string() + " inválido: "), std::string::npos) << msg;
            EXPECT_NE(msg.find(caso.trecho), std::string::npos) << msg;
        }
        // Five rows and no pending change, as Preencher left them: the error came before the
        // dataset was touched.
        EXPECT_EQ(ds.RecordCount(), 5);
        EXPECT_EQ(ds.ChangeCount(), 0);
    }
}

// The file is named as the user knows it, never by the server's path: outside the data folder by its name.
TEST(ArquivosCDS, ArquivoInexistenteLevantaErroComONome) {
    PastaTemporaria pasta;
    TnClientDataSet ds;
    const auto arquivo = pasta.Caminho() / "nao-existe.xml";
    try {
        CarregarXML(ds, arquivo);
        ADD_FAILURE() << "sem erro";
    } catch (const ENError& e) {
        // Equality and not a search, so that a folder appearing anywhere in the text fails the
        // test.
        EXPECT_EQ(std::string(e.what()), "Não foi possível abrir o arquivo nao-existe.xml");
    }
    EXPECT_FALSE(ds.Active());
}

TEST(ArquivosCDS, XmlNaoResolveEntidadesExternas) {
    PastaTemporaria pasta;
    const auto segredo = pasta.Criar("segredo.txt", "conteudo-secreto");
    // The document declares an entity that points to the other file and uses it as the value of
    // NOME. Loading must neither fail nor read that file.
    const auto arquivo = pasta.Criar(
        "entidade.xml",
        fmt::format(
            "<?xml version=\"1.0\"?>\n<!DOCTYPE DATAPACKET [<!ENTITY segredo SYSTEM \"file://{}\">]>\n{}",
            segredo.string(),
            Pacote(R"(<FIELD nome="NOME" tipo="String" tamanho="40"/>)", R"(<ROW NOME="&segredo;"/>)")));
    TnClientDataSet ds;

    CarregarXML(ds, arquivo);

    // The reference stays as the literal text "&segredo;"; had it been resolved, the field would
    // hold the contents of segredo.txt.
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "&segredo;");
}

TEST(ArquivosCDS, NomeDeCampoQueNaoServeComoAtributoXmlERecusado) {
    PastaTemporaria pasta;
    TnClientDataSet ds;
    // Field names become attribute names in each ROW, and XML does not allow parentheses or an
    // asterisk in a name.
    ds.AddField("COUNT(*)", TipoCampo::Integer);
    ds.CreateDataSet();
    const auto arquivo = pasta.Caminho() / "contagem.xml";

    // The inner catch checks that the message names the field and throws again, so that
    // EXPECT_THROW can still check the type.
    EXPECT_THROW(
        {
            try {
                SalvarXML(ds, arquivo);
            } catch (const ENError& e) {
                EXPECT_NE(std::string(e.what()).find("COUNT(*)"), std::string::npos) << e.what();
                throw;
            }
        },
        ENError);
    // The name is refused before the file is created, so no half-written file stays behind.
    EXPECT_FALSE(std::filesystem::exists(arquivo));
}

TEST(ArquivosCDS, JsonMalFormadoLevantaErroSemMexerNoDataSet) {
    const std::string codigo = R"({"nome": "CODIGO", "tipo": "Integer"})";
    struct Caso {
        std::string json;
        const char* trecho;
    };
    // A scale given as the text "2" is refused, not converted. In the row cases [1, 2] has two
    // values for one field, and {} is a value that is not simple; both messages count records from
    // 1.
    const Caso casos[] = {
        {"[]", "o documento não é um objeto"},
        {R"({"linhas": []})", "falta a lista \"campos\""},
        {"{\"campos\": [" + codigo + "]}", "falta a lista \"linhas\""},
        {R"({"campos": [{"nome": "A"}], "linhas": []})", "um campo sem \"nome\" ou \"tipo\""},
        {R"({"campos": [{"nome": "A", "tipo": "Integer", "escala": "2"}], "linhas": []})",
         "\"escala\" de um campo não é um número inteiro"},
        {"{\"campos\": [" + codigo + "], \"linhas\": [[1], [1, 2]]}",
         "registro 2: esperada uma lista de 1 valores"},
        {"{\"campos\": [" + codigo + "], \"linhas\": [[\"abc\"]]}",
         "registro 1, campo CODIGO: \"abc\" não é um valor Integer"},
        {"{\"campos\": [" + codigo + "], \"linhas\": [[{}]]}",
         "registro 1, campo CODIGO: o valor não é simples"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.json);
        TnClientDataSet ds;
        teste::CriarLancamentos(ds);
        teste::Preencher(ds, teste::LancamentosPadrao());

        try {
            DeJson(ds, LerJson(caso.json));
            ADD_FAILURE() << "sem erro";
        } catch (const ENError& e) {
            const std::string msg = e.what();
            // rfind with position 0 matches only at the start, so the message must begin with this
            // prefix, not just contain it.
            EXPECT_EQ(msg.rfind("JSON de dataset inválido: ", 0), 0u) << msg;
            EXPECT_NE(msg.find(caso.trecho), std::string::npos) << msg;
        }
        EXPECT_EQ(ds.RecordCount(), 5);
    }
}

TEST(ArquivosCDS, TxtComAsLinhasVisiveisNaOrdemAtual) {
    struct Caso {
        char separador;
        bool cabecalho;
        Codificacao cod;
        std::string esperado;
    };
    // Rows are ordered by NOME: the null first, then "Disse", then "Água", whose first letter
    // sorts after the plain ones. Quoting follows the separator: with ";" the name "Água; luz" is
    // quoted, with "," the amounts are, because of their decimal comma. Quotes inside a text are
    // doubled. The Cp1252 case expects one byte for each accented letter.
    const Caso casos[] = {
        {';', true, Codificacao::Utf8,
         "CODIGO;NOME;VALOR;DATA;ATIVO\r\n"
         "3;;;31/12/2024;\r\n"
         "2;\"Disse \"\"oi\"\"\";-0,50;;Não\r\n"
         "1;\"Água; luz\";1234,56;05/01/2024;Sim\r\n"},
        {',', false, Codificacao::Utf8,
         "3,,,31/12/2024,\r\n"
         "2,\"Disse \"\"oi\"\"\",\"-0,50\",,Não\r\n"
         "1,Água; luz,\"1234,56\",05/01/2024,Sim\r\n"},
        {';', true, Codificacao::Cp1252,
         "CODIGO;NOME;VALOR;DATA;ATIVO\r\n"
         "3;;;31/12/2024;\r\n"
         "2;\"Disse \"\"oi\"\"\";-0,50;;N\xE3o\r\n"
         "1;\"\xC1gua; luz\";1234,56;05/01/2024;Sim\r\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.esperado);
        PastaTemporaria pasta;
        TnClientDataSet ds;
        ds.AddField("CODIGO", TipoCampo::Integer);
        ds.AddField("NOME", TipoCampo::String, 40);
        ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
        ds.AddField("DATA", TipoCampo::Date);
        ds.AddField("ATIVO", TipoCampo::Boolean);
        ds.CreateDataSet();
        // Amounts go in as text with a point and come out with a comma at two places: "-0.5"
        // becomes "-0,50". Each inner list follows the order in which the fields were added.
        const std::vector<std::vector<Variant>> linhas = {
            {1, "Água; luz", "1234.56", Data(2024, 1, 5), true},
            {2, "Disse \"oi\"", "-0.5", Variant(), false},
            {3, Variant(), Variant(), Data(2024, 12, 31), Variant()},
            {4, "Oculta", "10", Data(2024, 1, 1), true},
        };
        for (const auto& linha : linhas) {
            ds.Append();
            for (std::size_t i = 0; i < linha.size(); ++i)
                ds.Fields()[i].SetValue(linha[i]);
            ds.Post();
        }
        // Row 4 is hidden, so its name "Oculta" must not reach the file.
        ds.SetFilter("CODIGO <> 4");
        ds.SetFiltered(true);
        ds.SetIndexFieldNames("NOME");
        ds.First();
        ds.Next();
        const auto arquivo = pasta.Caminho() / "dados.txt";

        GravarTXT(ds, arquivo, caso.separador, caso.cabecalho, caso.cod);

        EXPECT_EQ(PastaTemporaria::Ler(arquivo), caso.esperado);
        // Writing visits all the visible rows and must return to the second of them, code 2.
        EXPECT_EQ(ds.RecNo(), 2);
        EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 2);
    }
}

// An amount's CSV text does not depend on the scale the database read it with: at the field's places when it
// declares them, in its shortest form when it does not.
TEST(ArquivosCDS, TxtDoValorIgualQualquerQueSejaAEscalaLida) {
    struct Caso {
        int escala;
        const char* valor;
        const char* esperado;
    };
    // A scale of 2 fixes the places, so 1350 and 1350.00 both give "1350,00". With -1 the trailing
    // zeros go, and the comma with them when nothing is left after it: 30.50 gives "30,5" and
    // 1350.00 gives "1350".
    const Caso casos[] = {{2, "1350", "1350,00"},        {2, "1350.00", "1350,00"}, {2, "-30.5", "-30,50"},
                          {-1, "1350", "1350"},          {-1, "1350.00", "1350"},   {-1, "30.50", "30,5"},
                          {-1, "-1234.5600", "-1234,56"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.valor) + " " + std::to_string(caso.escala));
        TnClientDataSet ds;
        ds.AddField("VALOR", TipoCampo::FMTBcd, 18, caso.escala);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName("VALOR").SetValue(Variant(Decimal::Parse(caso.valor)));
        ds.Post();
        // The cell's own text and the one-row dump must agree, so both routes apply the same rule.
        EXPECT_EQ(TextoCampoCsv(ds.FieldByName("VALOR")), caso.esperado);
        EXPECT_EQ(TextoTXT(ds, ';', false), std::string(caso.esperado) + "\r\n");
    }
}

// Each cell as the text file writes it: an amount at its field's places unless a handler gives a text of its
// own, a null as nothing, a text a spreadsheet would run as a formula behind an apostrophe, a text holding
// the separator, a quote or a line break in quotes.
TEST(ArquivosCDS, TxtDeCadaCelula) {
    struct Caso {
        const char* texto;   // the TEXTO column
        const char* valor;   // the VALOR column, null when empty
        const char* proprio; // the text VALOR's handler gives, no handler when null
        char separador;
        const char* esperado;
    };
    // "-1250,35" starts with a minus but is a number, so it gets no apostrophe, while "=", "+" and
    // "@" do. The apostrophe is added before the quoting: ="q" becomes '="q" and then "'=""q""".
    // In the last case the apostrophe is itself the separator, so the one just added forces
    // quotes. A handler's text is used even for a null amount, as "nada" shows.
    const Caso casos[] = {
        {"abc", "1350.5", nullptr, ';', "abc;1350,50\r\n"},
        {"", "", nullptr, ';', ";\r\n"},
        {"=SOMA(A1)", "-30", nullptr, ';', "'=SOMA(A1);-30,00\r\n"},
        {"-1250,35", "0", "0,00D", ';', "-1250,35;0,00D\r\n"},
        {"@x", "12.34", "12,34", ';', "'@x;12,34\r\n"},
        {"a;b", "", "nada", ';', "\"a;b\";nada\r\n"},
        {"=\"q\"", "7", nullptr, ';', "\"'=\"\"q\"\"\";7,00\r\n"},
        {"linha\nnova", "1", nullptr, ',', "\"linha\nnova\",\"1,00\"\r\n"},
        {"+y", "2", nullptr, '\'', "\"'+y\"'2,00\r\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.esperado);
        TnClientDataSet ds;
        ds.AddField("TEXTO", TipoCampo::String, 40);
        ds.AddField("VALOR", TipoCampo::FMTBcd, 18, 2);
        ds.CreateDataSet();
        // Without a handler the amount takes its default text, so the handler is attached only in
        // the cases that give one. The lambda keeps its own copy of the text.
        if (caso.proprio)
            ds.FieldByName("VALOR").SetOnGetText(
                [proprio = std::string(caso.proprio)](const TnField&, std::string& texto, bool) {
                    texto = proprio;
                });
        ds.Append();
        ds.FieldByName("TEXTO").SetValue(Variant(std::string(caso.texto)));
        // An empty string stands for null here: the field is left unset, not set to zero.
        if (*caso.valor) ds.FieldByName("VALOR").SetValue(Variant(Decimal::Parse(caso.valor)));
        ds.Post();
        EXPECT_EQ(TextoTXT(ds, caso.separador, false), caso.esperado);
    }
}

// A dump larger than one part comes in whole lines, and a file written part by part holds the same text, in
// either encoding.
TEST(ArquivosCDS, TxtGrandeEmPartesDeLinhasInteiras) {
    PastaTemporaria pasta;
    TnClientDataSet ds;
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.AddField("NOME", TipoCampo::String, 40);
    ds.CreateDataSet();
    // About 640,000 bytes of text in all, with accented letters in each name so that the encodings
    // differ.
    for (int i = 0; i < 20'000; ++i) {
        ds.Append();
        ds.FieldByName("CODIGO").SetValue(i);
        ds.FieldByName("NOME").SetValue("Conta de ação nº " + std::to_string(i));
        ds.Post();
    }
    std::vector<std::string> partes;
    // Each part is copied into a string of its own, so it can be examined after the call that
    // delivered it has returned.
    EscreverTXT(ds, [&](std::string_view p) { partes.emplace_back(p); });
    const std::string inteiro = TextoTXT(ds);

    // ASSERT stops the test here: with a single part, the checks on how the text is divided would
    // prove nothing.
    ASSERT_GT(partes.size(), 1U);
    std::string juntas;
    for (const auto& p : partes) {
        // A part that ended inside a row, or between the two characters of its line end, would
        // fail this.
        EXPECT_TRUE(p.ends_with("\r\n"));
        juntas += p;
    }
    EXPECT_EQ(juntas, inteiro);
    for (const auto cod : {Codificacao::Utf8, Codificacao::Utf8ComBom, Codificacao::Cp1252}) {
        const auto arquivo = pasta.Caminho() / "grande.txt";
        GravarTXT(ds, arquivo, ';', true, cod);
        // The expected file is the whole text converted at once, so converting part by part must
        // give the same bytes. The byte order mark is expected once, at the start, and not before
        // each part.
        const std::string esperado = cod == Codificacao::Cp1252       ? Utf8ParaCp1252(inteiro)
                                     : cod == Codificacao::Utf8ComBom ? "\xEF\xBB\xBF" + inteiro
                                                                      : inteiro;
        EXPECT_EQ(PastaTemporaria::Ler(arquivo), esperado) << static_cast<int>(cod);
    }
}

} // namespace
} // namespace fw
