// The previous-chart (I157) maintenance over a real database (SQLite, or PostgreSQL with VORN_TEST_DB): the
// matching of file accounts by description, the proposals with the file's I155 balances against the
// balance engine's opening balances, the adjustments after an edit, the save that replaces only the rows it
// loaded, the configuration file, and the ECD import reading the saved rows back.

#include "core/sped_ecd/PlanoAnteriorI157.h"
#include "core/sped_ecd/ContasArquivoECD.h"
#include "core/sped_ecd/ImpFabricaECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "core/sped_ecd/VornDCAjustarApelidoPlanoEspec_U.h"
#include "core/sped_ecd/VornDMAjustarApelidoPlanoEspecDet_U.h"
#include "core/sped_ecd/VornDPAjustarApelidoPlanoEspec_U.h"
#include "core/sped_ecd/nUtilImportacaoArquivoSpedContabil_U.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// --- matching --------------------------------------------------------------------------------------------

std::unique_ptr<fw::TnClientDataSet>
ArquivoTesteI157(const std::vector<std::tuple<const char*, const char*, const char*, const char*>>& contas) {
    auto ds = std::make_unique<fw::TnClientDataSet>("arquivo");
    for (const char* campo : {"REGISTRO", "DT_ALT", "NaturezaConta", "Ind_CTA", "Nivel", "Cod_Cta",
                              "Cod_Cta_Sup", "Cod_Agl", "Cta"})
        ds->AddField(campo, fw::TipoCampo::String, 100);
    ds->CreateDataSet();
    for (const auto& [tipo, codigo, superior, descricao] : contas) {
        ds->Append();
        ds->FieldByName("REGISTRO").SetValue(Variant("I050"));
        ds->FieldByName("Ind_CTA").SetValue(Variant(tipo));
        ds->FieldByName("Cod_Cta").SetValue(Variant(codigo));
        ds->FieldByName("Cod_Cta_Sup").SetValue(Variant(superior));
        ds->FieldByName("Cta").SetValue(Variant(descricao));
        ds->Post();
    }
    return ds;
}

std::vector<std::string> CodigosI157(fw::TnClientDataSet& ds) {
    std::vector<std::string> r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r.push_back(ds.FieldByName("CLASSIFICACAO").AsString());
    return r;
}

TEST(MatchingContasArquivoI157, DescricoesIdenticasSemelhantesUnicasEOrdem) {
    const auto ds = ArquivoTesteI157({{"S", "1", "", "CAIXA"},
                                      {"A", "10", "1", "CAIXA GERAL"},
                                      {"A", "9", "1", "FORNECEDORES (+) A PAGAR [X]"},
                                      {"A", "100", "1", "BANCOS"},
                                      {"A", "101", "1", "Bancos"},
                                      {"A", "102", "1", "CX"},
                                      {"A", "103", "1", "  Caixa "}});
    TnRegexCdsHandler h;
    h.SetCdsArquivo(ds.get());
    struct Caso {
        const char* descricao;
        std::vector<std::string> esperadas;
    };
    for (const auto& c : std::vector<Caso>{
             {"CAIXA", {"10", "103"}},       // CAIXA GERAL holds it; the synthetic CAIXA is never offered
             {"caixa geral", {"10", "103"}}, // and the other way round: CAIXA is held in CAIXA GERAL
             {"CX", {"102"}},                // CX is not CAIXA
             {"", {}},
             {"A PAGAR [X]", {"9"}}, // pattern characters are text
             {"(+)", {}},
             {"Bancos", {"100", "101"}}}) {
        const auto r = h.GetContasAnaliticasIdenticas(c.descricao);
        EXPECT_EQ(CodigosI157(*r), c.esperadas) << c.descricao;
    }
    auto agl = h.GetContasAnaliticasIdenticas("CAIXA");
    EXPECT_NE(agl->FindField("CLASSIFICACAOAGL"), nullptr);

    // Word by word, each match with its synthetic superiors; metacharacters neither break nor widen it.
    EXPECT_EQ(CodigosI157(*h.GetContasSemelhantes("FORNECEDORES (+)")), (std::vector<std::string>{"1", "9"}));
    EXPECT_EQ(CodigosI157(*h.GetContasSemelhantes("* ? \\ ^$")), std::vector<std::string>{});
    EXPECT_EQ(CodigosI157(*h.GetContasSemelhantes("[")), (std::vector<std::string>{"1", "9"}));
    EXPECT_EQ(TnRegexScore::RegexCalcular("A+B", "AAB A+B"), 1);
    EXPECT_EQ(TnRegexScore::RegexCalcular("CAIXA E BANCOS", "caixa e bancos"), 3);
    EXPECT_EQ(TnRegexScore::RegexCalcular("E", "DESPESAS GERAIS"), 3)
        << "a one-letter word scores each letter";

    EXPECT_EQ(h.GetOcorrenciaUnica("caixa geral"), (std::vector<std::string>{"A", "10", "CAIXA GERAL", ""}));
    EXPECT_TRUE(h.GetOcorrenciaUnica("BANCOS").empty()) << "two analytic accounts bear it";
    EXPECT_FALSE(h.EhOcorrenciaUnica("BANCOS"));

    EXPECT_EQ(CodigosI157(*h.GetContasOrdenadas()),
              (std::vector<std::string>{"1", "9", "10", "100", "101", "102", "103"}));
    const auto comPonto =
        ArquivoTesteI157({{"A", "9", "", "X"}, {"A", "10", "", "Y"}, {"A", "1.01", "", "Z"}});
    h.SetCdsArquivo(comPonto.get());
    EXPECT_EQ(CodigosI157(*h.GetContasOrdenadas()), (std::vector<std::string>{"1.01", "10", "9"}));
}

// The indexed matching against every pair compared: descriptions held at the start, the middle and the end,
// of many lengths, shorter than three bytes, a code borne twice (its first account answers), synthetic and
// empty ones; the dataset answers the same accounts in the same order.
TEST(MatchingContasArquivoI157, IndiceAchaOsMesmosParesQueTodasAsComparacoes) {
    std::vector<std::tuple<const char*, const char*, const char*, const char*>> contas{
        {"A", "7", "", "CAIXA"},
        {"A", "8", "", "CX"},
        {"A", "12", "", "A CAIXA GERAL"},
        {"A", "11", "", "CAIXA GERAL DA MATRIZ"},
        {"S", "5", "", "CAIXA GERAL"},
        {"A", "12", "", "CAIXA"},
        {"A", "20", "", "Bancos - Conta Movimento"},
        {"A", "21", "", "BANCOS CONTA"},
        {"A", "22", "", "X"},
        {"A", "23", "", "ÁGUA E ESGOTO"},
        {"A", "24", "", "AGUA"},
        {"A", "25", "", "  "},
        {"A", "26", "", "(+) ESTOQUES"}};
    std::vector<std::string> nomes;
    nomes.reserve(60);
    for (int i = 0; i < 60; ++i) {
        nomes.push_back(fmt::format("{}", 100 + i));
        contas.emplace_back("A", nomes.back().c_str(), "",
                            i % 3 == 0 ? "CLIENTES NACIONAIS" : "FORNECEDORES");
    }
    const auto ds = ArquivoTesteI157(contas);
    TnRegexCdsHandler h;
    h.SetCdsArquivo(ds.get());
    for (const char* descricao :
         {"CAIXA", "caixa geral", "A CAIXA GERAL DA MATRIZ", "CX", "X", "AGUA", "Água e Esgoto", "conta",
          "BANCOS CONTA MOVIMENTO", "ESTOQUES", "CLIENTES", "NACIONAIS FORNECEDORES", "NADA AQUI", "A", ""}) {
        const auto a = NormalizarTexto(descricao, true);
        std::map<std::string, std::string> esperadas; // code -> description of its first account
        for (const auto& [tipo, codigo, superior, descr] : contas) {
            const auto b = NormalizarTexto(descr, true);
            if (std::string_view(tipo) == "A" && !a.empty() && !b.empty() &&
                (a.find(b) != std::string::npos || b.find(a) != std::string::npos))
                esperadas.try_emplace(codigo, descr);
        }
        std::map<std::string, std::string> achadas;
        std::vector<std::string> codigos;
        for (const auto* c : h.ContasAnaliticasIdenticas(descricao)) {
            achadas.emplace(c->codigo, c->descricao);
            codigos.push_back(c->codigo);
        }
        EXPECT_EQ(achadas, esperadas) << descricao;
        EXPECT_TRUE(std::ranges::is_sorted(codigos)) << descricao;
        EXPECT_EQ(codigos.size(), achadas.size()) << descricao << ": a code answered twice";
        auto r = h.GetContasAnaliticasIdenticas(descricao);
        EXPECT_EQ(CodigosI157(*r), codigos) << descricao;
    }
    EXPECT_EQ(h.ContasAnaliticasIdenticas("CAIXA GERAL").size(), 4u)
        << "7, 11, 12 and 22 (X); 5 is synthetic";
}

TEST(MatchingContasArquivoI157, SaldoLiquidoEListaComE) {
    const auto linha = [](int natureza, const char* valor) {
        LinhaI157 l;
        l.novaNatureza = natureza;
        l.novoValor = Decimal::Parse(valor);
        return l;
    };
    struct Caso {
        std::vector<LinhaI157> linhas;
        int natureza;
        const char* valor;
    };
    for (const auto& c : std::vector<Caso>{{{linha(1, "600.00"), linha(1, "400.00")}, 1, "1000.00"},
                                           {{linha(1, "100.00"), linha(-1, "300.00")}, -1, "200.00"},
                                           {{linha(1, "300.00"), linha(-1, "100.00")}, 1, "200.00"},
                                           {{}, 0, "0"}}) {
        std::vector<const LinhaI157*> ptrs;
        for (const auto& l : c.linhas)
            ptrs.push_back(&l);
        const auto s = CalcularSaldoLiquidoI157(ptrs);
        EXPECT_EQ(s.natureza, c.natureza);
        EXPECT_EQ(s.valor, Decimal::Parse(c.valor));
    }
    EXPECT_EQ(ListaComEI157({"10", "20"}), "10 e 20");
    EXPECT_EQ(ListaComEI157({"10", "20", "30"}), "10, 20 e 30");
    EXPECT_EQ(ListaComEI157({"10"}), "10");
}

// --- the maintenance over a database ---------------------------------------------------------------------

const char* const kArquivoI157 =
    "|0000|LECD|01012024|31122024|EMPRESA LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
    "|0990|2|\n"
    "|I050|01012023|01|S|1|1||ATIVO|\n"
    "|I050|01012023|01|S|2|11|1|CIRCULANTE|\n"
    "|I050|01012023|01|A|3|111|11|CAIXA GERAL|\n"
    "|I052||1.1.1|\n"
    "|I052||9.9.9|\n"
    "|I050|01012023|01|A|3|112|11|BANCOS|\n"
    "|I050|01012023|01|A|3|113|11|CLIENTES|\n"
    "|I050|01012023|01|A|3|114|11|ESTOQUE|\n"
    "|I050|01012023|01|A|3|116|11|ADIANTAMENTOS|\n"
    "|I052||1.1.6|\n"
    "|I050|01012023|02|S|1|2||PASSIVO|\n"
    "|I050|01012023|02|A|2|21|2|FORNECEDORES|\n"
    "|I150|01012024|31012024|\n"
    "|I155|111||600,00|D|0|0|600,00|D|\n"
    "|I155|112||100,00|D|0|0|100,00|D|\n"
    "|I155|113||500,00|D|0|0|500,00|D|\n"
    "|I155|114||999,00|D|0|0|999,00|D|\n"
    "|I155|21||700,00|C|0|0|700,00|C|\n";

// Company 1 from January 2024, group 1 debit and 2 credit. Opening balances at 31/12/2023: CAIXA 1,000.00 D,
// CLIENTES 500.00 D, ESTOQUE 300.00 D, FORNECEDORES 700.00 C, against the capital account.
class PlanoAnteriorI157Test : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("DELETE FROM CFGEMPRESACTB");
        Executar(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO) "
            "VALUES (1, '2024-01-01', '2024-12-31', '0')");
        Executar("DELETE FROM CFGPLANOESPEC");
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3) VALUES (1, 1, "
            "-1, -1)");
        Executar("UPDATE ESTAB SET INSCRFEDERAL = '11.222.333/0001-81' WHERE CODIGOEMPRESA = 1 AND "
                 "CODIGOESTAB = 1");
        Executar("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        for (const auto& [conta, tipo, classif, descr, natureza] :
             std::vector<std::tuple<int, int, const char*, const char*, int>>{
                 {1, 1, "1", "ATIVO", 1},
                 {10, 2, "1.01", "CAIXA", 1},
                 {11, 2, "1.02", "BANCOS", 1},
                 {12, 2, "1.03", "CLIENTES", 1},
                 {13, 2, "1.04", "DUPLICATAS", 1},
                 {14, 2, "1.05", "ESTOQUE", 1},
                 {2, 1, "2", "PASSIVO", -1},
                 {21, 2, "2.01", "FORNECEDORES", -1},
                 {30, 2, "2.02", "CAPITAL", -1}})
            Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                     "NATURSALDO) VALUES (1, :c, :t, :cl, :d, :n)",
                     {Variant(conta), Variant(tipo), Variant(classif), Variant(descr), Variant(natureza)});
        int chave = 1;
        for (const auto& [deb, cred, valor] : std::vector<std::tuple<int, int, const char*>>{
                 {10, 30, "1000.00"}, {12, 30, "500.00"}, {14, 30, "300.00"}, {30, 21, "700.00"}})
            Executar(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB) VALUES (1, "
                ":k, 1, :d, :deb, :cred, :v, 'LN', 'LC', 0)",
                {Variant(chave++), Variant(Data(2023, 12, 15)), Variant(deb), Variant(cred),
                 Variant(Decimal::Parse(valor))});
        // Stored: CLIENTES' file account under DUPLICATAS; ESTOQUE's own row, and one of a later month; a row
        // of value 0 under BANCOS.
        Anterior(13, 1, "", 113, "CLIENTES", Data(2023, 12, 31), 1, "50.00");
        Anterior(14, 1, "", 114, "ESTOQUE", Data(2023, 12, 31), 1, "250.00");
        Anterior(14, 5, "", 114, "ESTOQUE", Data(2024, 3, 31), 1, "10.00");
        Anterior(11, 1, "", 112, "BANCOS", Data(2023, 12, 31), 1, "0.00");
        pastaAnterior = fw::PegarPastaDados();
        fw::DefinirPastaDados(pasta.Caminho());
        arquivo = pasta.Criar("ecd.txt", CompletarArquivoECD(kArquivoI157));
    }
    void TearDown() override { fw::DefinirPastaDados(pastaAnterior); }

    void Executar(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }
    void Anterior(int conta, int seq, const char* classif, std::int64_t anterior, const char* descr,
                  Data data, int natureza, const char* valor) {
        Executar(
            "INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
            "CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, DATASALDO, NATURSALDO, VALORSALDO) "
            "VALUES (1, 1, :c, :s, :cl, :a, :d, :dt, :n, :v)",
            {Variant(conta), Variant(seq), Variant(classif), Variant(anterior), Variant(descr), Variant(data),
             Variant(natureza), Variant(Decimal::Parse(valor))});
    }
    // CONTACTB SEQUENCIA CONTACTBANTERIOR DESCR DATA NATUR VALOR, every stored row of the establishment.
    std::vector<std::string> Gravadas() {
        const auto rs =
            fw::ExecutarSQLRO(con, "SELECT CONTACTB, SEQUENCIA, CONTACTBANTERIOR, DESCRCONTAANTERIOR, "
                                   "CLASSIFCONTAANTERIOR, DATASALDO, NATURSALDO, VALORSALDO FROM "
                                   "PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 1 ORDER BY CONTACTB, "
                                   "SEQUENCIA");
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format("{} {} {} {} [{}] {} {} {}", rs->Valor(i, 0).AsString(),
                                    rs->Valor(i, 1).AsString(), rs->Valor(i, 2).AsString(),
                                    rs->Valor(i, 3).AsString(),
                                    rs->Valor(i, 4).IsNull() ? "" : rs->Valor(i, 4).AsString(),
                                    rs->Valor(i, 5).AsData().ToString(), rs->Valor(i, 6).AsString(),
                                    fw::RoundValor(rs->Valor(i, 7).AsDecimal(), 2).ToString()));
        return r;
    }
    static std::vector<std::string> Linhas(PlanoAnteriorI157& p) {
        std::vector<std::string> r;
        for (const auto& l : p.Linhas())
            r.push_back(fmt::format(
                "{} {} {}/{} {} {} {}", l.conta, l.contaAnterior, l.novaConta.value_or("-"),
                l.novaDescr.value_or("-"), l.novaClassif.value_or("-"),
                l.novoValor ? fw::RoundValor(*l.novoValor, 2).ToString() : "-", l.temAlteracao ? "*" : ""));
        return r;
    }
    ParametrosI157 Param(int tipo = 1, int sugerir = 1, Data competencia = Data(2024, 1, 1)) const {
        return {.empresa = 1,
                .estab = 1,
                .competencia = competencia,
                .tipoProcessamento = tipo,
                .sugerirValores = sugerir,
                .arquivo = tipo == 1 ? arquivo : std::filesystem::path{}};
    }
    const ContaI157& Conta(PlanoAnteriorI157& p, std::int64_t c) {
        return *std::ranges::find(p.Contas(), c, &ContaI157::conta);
    }
    std::size_t IndiceLinha(PlanoAnteriorI157& p, std::int64_t conta, const std::string& nova) {
        for (std::size_t i = 0; i < p.Linhas().size(); ++i)
            if (p.Linhas()[i].conta == conta && p.Linhas()[i].novaConta.value_or("") == nova) return i;
        ADD_FAILURE() << "no row " << conta << " " << nova;
        return 0;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::TnControleMensagem msg;
    fw::teste::PastaTemporaria pasta;
    std::filesystem::path arquivo;
    std::filesystem::path pastaAnterior;
};

TEST_F(PlanoAnteriorI157Test, PropoeDoArquivoAjustaEGravaSoOQueCarregou) {
    PlanoAnteriorI157 p(sessao, msg);
    auto par = Param();
    p.Validar(par);
    p.Carregar(par);
    // Opening balances from the balance engine, signed by the account's side.
    EXPECT_EQ(Conta(p, 10).saldo, Decimal::Parse("1000.00"));
    EXPECT_EQ(Conta(p, 21).natureza, -1);
    EXPECT_EQ(Conta(p, 11).saldo, Decimal{});
    EXPECT_FALSE(p.PorPeriodo());
    // CAIXA takes CAIXA GERAL with the file's balance and aggregation code; BANCOS (balance 0) and CLIENTES
    // (its file account stored under DUPLICATAS) get nothing; ESTOQUE's stored candidate keeps its values.
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"13 113 -/- - - ", "14 114 114/ESTOQUE  250.00 ",
                                                   "10  111/CAIXA GERAL 1.1.1 600.00 *",
                                                   "21  21/FORNECEDORES  700.00 *"}));
    EXPECT_TRUE(p.TeveAlteracao());
    const auto texto = msg.ParaTexto();
    EXPECT_NE(texto.find("Contas do arquivo carregadas!"), std::string::npos);
    EXPECT_NE(texto.find("Conta Contábil 10 - CAIXA"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("Conta Contábil 21"), std::string::npos) << "700.00 C agrees";
    EXPECT_EQ(texto.find("não possui registro I150"), std::string::npos);
    // The aggregation code climbs to the superiors that have none; a second I052 changes nothing.
    auto& a = p.ContasArquivo();
    std::map<std::string, std::string> agl;
    for (a.First(); !a.Eof(); a.Next())
        agl[a.FieldByName("Cod_Cta").AsString()] = a.FieldByName("Cod_Agl").AsString();
    EXPECT_EQ(agl["111"], "1.1.1");
    EXPECT_EQ(agl["11"], "1.1.1");
    EXPECT_EQ(agl["1"], "1.1.1");
    EXPECT_EQ(agl["116"], "1.1.6") << "stops at the superior that has one";
    EXPECT_EQ(agl["112"], "");

    // The same file account proposed for CLIENTES too, at 0 and not stored yet.
    auto outra = p.NovaLinha(12);
    outra.novaConta = "116";
    outra.novaDescr = "ADIANTAMENTOS";
    outra.novoValor = Decimal{};
    p.Linhas().push_back(outra);
    // A second proposal for CAIXA with value 0 is completed to the balance: 1,000.00 - 600.00.
    auto nova = p.NovaLinha(10);
    nova.novaConta = "116";
    nova.novaDescr = "ADIANTAMENTOS";
    nova.novaClassif = "1.1.6";
    nova.novoValor = Decimal{};
    p.Linhas().push_back(nova);
    p.PostarLinha(p.Linhas().size() - 1);
    EXPECT_EQ(p.Linhas()[IndiceLinha(p, 10, "116")].novoValor, Decimal::Parse("400.00"));
    EXPECT_EQ(std::ranges::count(p.Linhas(), 12, &LinhaI157::conta), 1) << "kept while CAIXA's was 0";
    // Posted with a value, it takes the file account: CLIENTES' zero proposal goes.
    p.PostarLinha(IndiceLinha(p, 10, "116"));
    EXPECT_EQ(std::ranges::count(p.Linhas(), 12, &LinhaI157::conta), 0);
    // A net of 0 completes nothing.
    const auto forn = IndiceLinha(p, 21, "21");
    p.Linhas()[forn].novoValor = Decimal{};
    p.PostarLinha(forn);
    EXPECT_EQ(p.Linhas()[IndiceLinha(p, 21, "21")].novoValor, Decimal{});
    // A required value missing refuses the post on its field.
    auto vazia = p.NovaLinha(12);
    p.Linhas().push_back(vazia);
    try {
        p.PostarLinha(p.Linhas().size() - 1);
        ADD_FAILURE() << "posted without a previous account";
    } catch (const fw::EnField& e) {
        EXPECT_NE(std::string(e.what()).find("Campo Obrigatório"), std::string::npos);
    }
    p.ExcluirLinha(p.Linhas().size() - 1);

    p.Gravar();
    // ESTOQUE's loaded row replaced and numbered after its March row; BANCOS' zero row not shown stays;
    // DUPLICATAS' stored row stays; all dated the day before the fiscal year.
    EXPECT_EQ(Gravadas(), (std::vector<std::string>{
                              "10 1 111 CAIXA GERAL [1.1.1] 31/12/2023 1 600.00",
                              "10 2 116 ADIANTAMENTOS [1.1.6] 31/12/2023 1 400.00",
                              "11 1 112 BANCOS [] 31/12/2023 1 0.00",
                              "13 1 113 CLIENTES [] 31/12/2023 1 50.00",
                              "14 5 114 ESTOQUE [] 31/03/2024 1 10.00",
                              "14 6 114 ESTOQUE [] 31/12/2023 1 250.00",
                              "21 1 21 FORNECEDORES [] 31/12/2023 -1 0.00",
                          }));
    EXPECT_NE(msg.ParaTexto().find("Contas atualizadas com sucesso!"), std::string::npos);
    // Nothing changed since: a second save writes nothing.
    Executar("UPDATE PLANOESPECPLANOANTERIOR SET DESCRCONTAANTERIOR = 'MARCA' WHERE CONTACTB = 10");
    p.Gravar();
    EXPECT_EQ(Gravadas()[0], "10 1 111 MARCA [1.1.1] 31/12/2023 1 600.00");

    // What the ECD import of the same company reads back: each file account to the account saved for it.
    TnConfigImpECD config;
    config.Arquivo = arquivo.string();
    config.CNPJEstab = "11222333000181";
    config.CodigoEmpresa = 1;
    config.CodigoEstab = 1;
    std::map<std::string, std::int64_t> relacao;
    for (const auto& c : CarregarContasArquivoECD(config, con))
        relacao[c.codigo] = c.contaCtb;
    EXPECT_EQ(relacao["111"], 10);
    EXPECT_EQ(relacao["116"], 10);
    EXPECT_EQ(relacao["114"], 14);
    EXPECT_EQ(relacao["21"], 21);
    EXPECT_EQ(relacao["112"], 11);
}

// More rows than one block of inserts holds: every row stored once, numbered in the order shown, after the
// account's highest number.
TEST_F(PlanoAnteriorI157Test, GravaMuitasLinhasNaOrdemDaTela) {
    PlanoAnteriorI157 p(sessao, msg);
    auto par = Param();
    p.Validar(par);
    p.Carregar(par);
    constexpr int kLinhas = 450;
    for (int i = 0; i < kLinhas; ++i) {
        auto l = p.NovaLinha(12);
        l.novaConta = std::to_string(5000 + i);
        l.novaDescr = fmt::format("ANTERIOR {}", i);
        l.novoValor = Decimal::Parse("1.00");
        p.Linhas().push_back(std::move(l));
    }
    p.SetTeveAlteracao(true);
    p.Gravar();
    const auto rs =
        fw::ExecutarSQLRO(con, "SELECT SEQUENCIA, CONTACTBANTERIOR, DESCRCONTAANTERIOR, VALORSALDO FROM "
                               "PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 1 AND CONTACTB = 12 ORDER BY "
                               "SEQUENCIA");
    ASSERT_EQ(rs->RecordCount(), static_cast<std::size_t>(kLinhas));
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        ASSERT_EQ(rs->Valor(i, 0).AsInt64(), static_cast<std::int64_t>(i) + 1);
        ASSERT_EQ(rs->Valor(i, 1).AsInt64(), 5000 + static_cast<std::int64_t>(i));
        ASSERT_EQ(rs->Valor(i, 2).AsString(), fmt::format("ANTERIOR {}", i));
        ASSERT_EQ(fw::RoundValor(rs->Valor(i, 3).AsDecimal(), 2), Decimal::Parse("1.00"));
    }
    // The other accounts' rows as in the smaller save: 10, 11 (not shown), 13, 14 (March's and the one
    // loaded) and 21.
    const auto todas = Gravadas();
    EXPECT_EQ(todas.size(), static_cast<std::size_t>(kLinhas) + 6u);
    EXPECT_EQ(todas.front(), "10 1 111 CAIXA GERAL [1.1.1] 31/12/2023 1 600.00");
    EXPECT_EQ(todas.back(), "21 1 21 FORNECEDORES [] 31/12/2023 -1 700.00");
    // The screen's rows now bear the stored numbers: a second save replaces them, adding none.
    p.Linhas().back().novoValor = Decimal::Parse("2.00");
    p.PostarLinha(p.Linhas().size() - 1);
    p.Gravar();
    EXPECT_EQ(Gravadas().size(), static_cast<std::size_t>(kLinhas) + 6u);
}

TEST_F(PlanoAnteriorI157Test, ParametrosModosEAvisos) {
    struct Recusa {
        ParametrosI157 p;
        const char* item;
        const char* texto;
    };
    for (const auto& r :
         std::vector<Recusa>{{Param(1, 1, Data(2023, 12, 1)), "pCompetencia", "não pode ser inferior"},
                             {Param(1, 2, Data(2024, 2, 1)), "pCompetencia", "não pode ser diferente"}}) {
        PlanoAnteriorI157 p(sessao, msg);
        auto par = r.p;
        try {
            p.Validar(par);
            ADD_FAILURE() << r.texto;
        } catch (const fw::EnParam& e) {
            EXPECT_NE(std::string(e.what()).find(r.texto), std::string::npos) << e.what();
        }
    }
    {
        // The competence's I150 followed by a later month's: values from the competence, no warning.
        std::string doisMeses(kArquivoI157);
        doisMeses += "|I150|01022024|29022024|\n";
        for (const char* codigo : {"111", "112", "113", "114", "21"})
            doisMeses += fmt::format("|I155|{}||650,00|D|0|0|650,00|D|\n", codigo);
        arquivo = pasta.Criar("ecd-dois-meses.txt", CompletarArquivoECD(doisMeses));
        fw::TnControleMensagem m;
        PlanoAnteriorI157 p(sessao, m);
        auto par = Param();
        p.Validar(par);
        p.Carregar(par);
        EXPECT_EQ(p.Linhas()[IndiceLinha(p, 10, "111")].novoValor, Decimal::Parse("600.00"));
        EXPECT_EQ(m.ParaTexto().find("não possui registro I150 da mesma competência"), std::string::npos)
            << m.ParaTexto();
        arquivo = pasta.Criar("ecd.txt", CompletarArquivoECD(kArquivoI157));
    }
    {
        // Option 2 without an I150 of the month before the fiscal year: proposals at 0 and the warning.
        fw::TnControleMensagem m;
        PlanoAnteriorI157 p(sessao, m);
        auto par = Param(1, 2);
        p.Validar(par);
        p.Carregar(par);
        EXPECT_EQ(p.Linhas()[IndiceLinha(p, 10, "111")].novoValor, Decimal{});
        EXPECT_NE(m.ParaTexto().find("não possui registro I150 do período imediatamente anterior"),
                  std::string::npos);
    }
    {
        // Manual without a file reads none and shows the stored rows of value 0 too.
        fw::TnControleMensagem m;
        PlanoAnteriorI157 p(sessao, m);
        auto par = Param(2);
        p.Validar(par);
        p.Carregar(par);
        EXPECT_TRUE(p.ContasArquivo().IsEmpty());
        EXPECT_EQ(p.Linhas().size(), 3u);
        // With a file its accounts are read for the lookup, nothing proposed.
        par.arquivo = arquivo;
        p.Carregar(par);
        EXPECT_EQ(p.ContasArquivo().RecordCount(), 9);
        EXPECT_EQ(p.Linhas().size(), 3u);
        EXPECT_FALSE(p.TeveAlteracao());
        // The browser's lookup reads them from the user's rows of the working table, replaced on each read.
        const auto contarTmp = [&] {
            return fw::ExecutarSQLRO(con, "SELECT COUNT(*), MAX(ID) FROM AJUSTARAPELIDOPLANOESPECTMP WHERE "
                                          "CODIGOUSUARIO = 7 AND CLASSIFICACAO <> ''")
                ->Valor(0, 0)
                .AsInt64();
        };
        p.GravarTabelaTemporaria(7);
        p.GravarTabelaTemporaria(7);
        EXPECT_EQ(contarTmp(), 9);
        PlanoAnteriorI157::LimparTabelaTemporaria(sessao, 1, 1, 7);
        EXPECT_EQ(contarTmp(), 0);
        // The account lookup lists the file in code order.
        auto ordenadas = p.Handler().GetContasOrdenadas();
        EXPECT_EQ(CodigosI157(*ordenadas).front(), "1");
    }
    {
        // A later competence: period mode, rows of the month only; the repeated previous account warned.
        Anterior(10, 7, "", 114, "ESTOQUE", Data(2024, 3, 31), 1, "1.00");
        Anterior(12, 7, "", 114, "ESTOQUE", Data(2024, 3, 31), 1, "1.00");
        fw::TnControleMensagem m;
        PlanoAnteriorI157 p(sessao, m);
        auto par = Param(2, 1, Data(2024, 3, 1));
        p.Validar(par);
        p.Carregar(par);
        EXPECT_TRUE(p.PorPeriodo());
        EXPECT_EQ(p.Linhas().size(), 3u);
        EXPECT_EQ(p.DataGravacao(), Data(2024, 3, 31));
        EXPECT_NE(
            m.ParaTexto().find("A Conta Contábil Anterior 114 está sendo informada nas contas 10, 12 e 14. "
                               "Verifique."),
            std::string::npos)
            << m.ParaTexto();
        // The month's batch deletion takes its rows only.
        PlanoAnteriorI157::ExcluirPeriodo(sessao, 1, 1, Data(2024, 3, 10));
        EXPECT_EQ(Gravadas().size(), 3u);
        PlanoAnteriorI157::ExcluirPeriodo(sessao, 1, 1, Data(2023, 12, 1));
        EXPECT_TRUE(Gravadas().empty()) << "the fiscal-year rows are dated the month before";
    }
    {
        // A file of a period before the fiscal year, with option 1, is refused.
        auto antigo = std::string(kArquivoI157);
        antigo.replace(antigo.find("|I150|01012024|31012024|"), 24, "|I150|01122023|31122023|");
        fw::TnControleMensagem m;
        PlanoAnteriorI157 p(sessao, m);
        auto par = Param();
        par.arquivo = pasta.Criar("antigo.txt", CompletarArquivoECD(antigo));
        p.Validar(par);
        EXPECT_THROW(p.Carregar(par), fw::ENError);
        EXPECT_NE(m.ParaTexto().find("deve ser de período superior"), std::string::npos) << m.ParaTexto();
    }
}

TEST_F(PlanoAnteriorI157Test, ArquivoDeConfiguracaoTrazSoAsAlteradas) {
    PlanoAnteriorI157 p(sessao, msg);
    auto par = Param();
    p.Validar(par);
    p.Carregar(par);
    p.Linhas()[IndiceLinha(p, 10, "111")].novoValor = Decimal::Parse("1000.00");
    const auto cfg = pasta.Caminho() / "i157.xml";
    p.SalvarConfiguracao(cfg);

    fw::TnControleMensagem m;
    PlanoAnteriorI157 q(sessao, m);
    auto par2 = Param();
    q.Validar(par2);
    q.Carregar(par2);
    q.Linhas()[IndiceLinha(q, 14, "114")].novoValor = Decimal::Parse("1.00");
    q.AbrirConfiguracao(cfg);
    // CAIXA's changed row comes back; ESTOQUE's, unchanged in the file, keeps what this screen has.
    std::vector<std::string> vindas;
    for (const auto& l : q.Linhas())
        if (l.novaConta)
            vindas.push_back(
                fmt::format("{} {} {}", l.conta, *l.novaConta, fw::RoundValor(*l.novoValor, 2).ToString()));
    std::ranges::sort(vindas);
    EXPECT_EQ(vindas, (std::vector<std::string>{"10 111 1000.00", "14 114 1.00", "21 21 700.00"}));

    // A file of another shape is refused with its reason, the rows as they were.
    const auto outro =
        pasta.Criar("outro.xml", "<DATAPACKET Version=\"1\"><METADATA><FIELDS><FIELD nome=\"X\" "
                                 "tipo=\"Integer\" tamanho=\"0\" escala=\"-1\"/></FIELDS></METADATA>"
                                 "<ROWDATA/></DATAPACKET>");
    const auto antes = q.Linhas().size();
    EXPECT_THROW(q.AbrirConfiguracao(outro), fw::ENError);
    EXPECT_EQ(q.Linhas().size(), antes);
}

// The previous year's ECD of the company in the published layout, as the Receita's program writes it (CR LF,
// blocks 0, I and 9 with their counts): the chart with its aggregation codes and December's balances, the
// month just before the fiscal year.
const char* const kArquivoI157AnoAnterior =
    "|0000|LECD|01012023|31122023|EMPRESA LTDA|11222333000181|SP|1234567890|3550308||0|0|1|0||0|0||N|N|0|0|1|"
    "\r\n"
    "|0001|0|\r\n"
    "|0007|00||\r\n"
    "|0990|4|\r\n"
    "|I001|0|\r\n"
    "|I010|G|9.00|\r\n"
    "|I050|01012023|01|S|1|1||ATIVO|\r\n"
    "|I050|01012023|01|S|2|11|1|ATIVO CIRCULANTE|\r\n"
    "|I050|01012023|01|A|3|111|11|CAIXA GERAL|\r\n"
    "|I052||1.1.1|\r\n"
    "|I050|01012023|01|A|3|113|11|CLIENTES|\r\n"
    "|I052||1.1.3|\r\n"
    "|I050|01012023|01|A|3|114|11|ESTOQUE|\r\n"
    "|I052||1.1.4|\r\n"
    "|I050|01012023|02|S|1|2||PASSIVO|\r\n"
    "|I050|01012023|02|A|2|21|2|FORNECEDORES|\r\n"
    "|I052||2.1|\r\n"
    "|I050|01012023|03|A|2|23|2|CAPITAL SOCIAL|\r\n"
    "|I052||2.3|\r\n"
    "|I150|01122023|31122023|\r\n"
    "|I155|111||1000,00|D|0,00|0,00|1000,00|D|\r\n"
    "|I155|113||500,00|D|0,00|0,00|500,00|D|\r\n"
    "|I155|114||300,00|D|0,00|0,00|300,00|D|\r\n"
    "|I155|21||700,00|C|0,00|0,00|700,00|C|\r\n"
    "|I155|23||1100,00|C|0,00|0,00|1100,00|C|\r\n"
    "|I990|22|\r\n"
    "|9001|0|\r\n"
    "|9900|0000|1|\r\n"
    "|9900|0001|1|\r\n"
    "|9900|0007|1|\r\n"
    "|9900|0990|1|\r\n"
    "|9900|I001|1|\r\n"
    "|9900|I010|1|\r\n"
    "|9900|I050|8|\r\n"
    "|9900|I052|5|\r\n"
    "|9900|I150|1|\r\n"
    "|9900|I155|5|\r\n"
    "|9900|I990|1|\r\n"
    "|9900|9001|1|\r\n"
    "|9900|9900|15|\r\n"
    "|9900|9990|1|\r\n"
    "|9900|9999|1|\r\n"
    "|9990|18|\r\n"
    "|9999|44|\r\n";

// The rows the maintenance saves from the previous year's file ("Conforme saldo final do I155") are the ones
// the ECD import of the same company reads back: its relation grid relates each file account to the account
// saved for it, and its reader, given that relation, makes the same previous-chart rows from the same file.
TEST_F(PlanoAnteriorI157Test, GravadasSaoAsQueAImportacaoLeDeVolta) {
    Executar("DELETE FROM PLANOESPECPLANOANTERIOR");
    const auto anoAnterior = pasta.Criar("ecd-2023.txt", kArquivoI157AnoAnterior);
    PlanoAnteriorI157 p(sessao, msg);
    auto par = Param(1, 2);
    par.arquivo = anoAnterior;
    p.Validar(par);
    p.Carregar(par);
    p.Gravar();
    const auto gravadas = Gravadas();
    ASSERT_EQ(gravadas, (std::vector<std::string>{"10 1 111 CAIXA GERAL [1.1.1] 31/12/2023 1 1000.00",
                                                  "12 1 113 CLIENTES [1.1.3] 31/12/2023 1 500.00",
                                                  "14 1 114 ESTOQUE [1.1.4] 31/12/2023 1 300.00",
                                                  "21 1 21 FORNECEDORES [2.1] 31/12/2023 -1 700.00",
                                                  "30 1 23 CAPITAL SOCIAL [2.3] 31/12/2023 -1 1100.00"}))
        << msg.ParaTexto();

    // The import's relation grid: each saved file account under its account, the others (titles) under none.
    TnConfigImpECD config;
    config.Arquivo = anoAnterior.string();
    config.CNPJEstab = "11222333000181";
    config.CodigoEmpresa = 1;
    config.CodigoEstab = 1;
    const auto contas = CarregarContasArquivoECD(config, con);
    std::map<std::string, std::int64_t> relacao;
    for (const auto& c : contas)
        relacao[c.codigo] = c.contaCtb;
    EXPECT_EQ(
        relacao,
        (std::map<std::string, std::int64_t>{
            {"1", 0}, {"11", 0}, {"111", 10}, {"113", 12}, {"114", 14}, {"2", 0}, {"21", 21}, {"23", 30}}));

    // The import's reader over the same file with that relation, for a company without previous-chart rows,
    // its rows collected instead of written.
    fw::TnClientDataSet relacContas("curRelacContas");
    RelacaoDasContasECD(contas, relacContas);
    Executar("DELETE FROM PLANOESPECPLANOANTERIOR");
    fw::TnControleMensagem mensagens;
    config.DataInicial = Data(2023, 1, 1);
    config.DataFinal = Data(2023, 12, 31);
    config.ImportacaoWizard = true;
    config.TrocaEscritorio = true;
    config.curRelacContas = &relacContas;
    config.mensagens = &mensagens;
    config.conexao = &con;
    std::vector<std::string> lidas;
    TImportadorECD leitor(config, [&](ListaImportacaoECD& lista) {
        for (const auto& objeto : lista)
            if (const auto* l = std::get_if<PlanoAnteriorImportado>(&objeto))
                lidas.push_back(fmt::format("{} {} {} {} [{}] {} {} {}", l->ContaCtb, l->Sequencia,
                                            l->ContaCtbAnterior.value_or(-1), l->DescrContaAnterior,
                                            l->ClassifContaAnterior, l->DataSaldo.ToString(), l->NaturSaldo,
                                            fw::RoundValor(l->ValorSaldo, 2).ToString()));
        lista.clear();
    });
    leitor.Importar();
    std::ranges::sort(lidas);
    EXPECT_EQ(lidas, gravadas) << mensagens.ParaTexto();
}

// The screen: the panel's paths stay inside the data folder; a row edited in the grid is adjusted and saved.
TEST_F(PlanoAnteriorI157Test, ProcessoPeloRegistroDeClasses) {
    auto& p =
        fw::CriarDMComo<TVornDPAjustarApelidoPlanoEspec>("TVornDPAjustarApelidoPlanoEspec", nullptr, "Teste");
    const auto rodar = [&](const std::string& caminho) {
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", "1"},
                         {"pCompetencia", ""},
                         {"pTipoProcessamento", "1"},
                         {"pSugerirValores", "1"},
                         {"pArquivo", caminho}});
        p.Executar();
    };
    for (const auto* fora : {"../fora.txt", "/etc/passwd"})
        EXPECT_THROW(rodar(fora), fw::EnParam) << fora;
    rodar("ecd.txt");
    EXPECT_EQ(p.Param("pCompetencia").GetAsDate(), Data(2024, 1, 1)) << "the fiscal-year start";
    EXPECT_EQ(p.Contas().RecordCount(), 9);
    EXPECT_EQ(p.Detalhe().RecordCount(), 4);
    EXPECT_TRUE(p.pTeveAlteracao());
    auto& det = p.Detalhe();
    ASSERT_TRUE(det.Locate("NOVACONTACTBANTERIOR", {Variant("111")}));
    det.Edit();
    det.FieldByName("NOVOVALORSALDO").SetValue(Variant(Decimal::Parse("1000.00")));
    det.Post();
    // A typed row without its previous account is refused and stays in edit.
    det.Append();
    EXPECT_THROW(det.Post(), fw::EnField);
    EXPECT_TRUE(det.EmEdicao());
    det.Cancel();
    ASSERT_TRUE(p.ExecutarAction("actGravar"));
    EXPECT_FALSE(p.pTeveAlteracao());
    EXPECT_EQ(Gravadas()[0], "10 1 111 CAIXA GERAL [1.1.1] 31/12/2023 1 1000.00");
    fw::DestruirDM("TVornDPAjustarApelidoPlanoEspec", "Teste");
}

// The lookup of the file's accounts lists what it is given, numbered in its order, and is empty again when
// opened.
TEST_F(PlanoAnteriorI157Test, ConsultaDasContasDoArquivo) {
    auto& dc =
        fw::CriarDMComo<TVornDCAjustarApelidoPlanoEspec>("TVornDCAjustarApelidoPlanoEspec", nullptr, "Teste");
    EXPECT_EQ(dc.PegarTipoObjeto(), 2);
    EXPECT_EQ(dc.ChavePrimaria(), "ID");
    EXPECT_EQ(dc.CDS().FieldByName("DESCRICAO").DisplayLabel(), "Descrição");
    EXPECT_FALSE(dc.CDS().FieldByName("ID").Visible());
    fw::TnClientDataSet lista{"contas"};
    for (const char* campo : {"REGISTRO", "DATA", "NATUREZA", "TIPO", "NIVEL", "ORDENACAO", "CLASSIFICACAO",
                              "CLASSIFICACAOANT", "DESCRICAO"})
        lista.AddField(campo, fw::TipoCampo::String, 100);
    lista.CreateDataSet();
    for (const auto& [tipo, ordem, classif, descr] :
         std::vector<std::tuple<const char*, const char*, const char*, const char*>>{
             {"S", "1", "1", "ATIVO"}, {"A", "11001", "1.1.001", "CAIXA GERAL"}}) {
        lista.Append();
        lista.FieldByName("REGISTRO").SetValue(Variant("I050"));
        lista.FieldByName("TIPO").SetValue(Variant(tipo));
        lista.FieldByName("ORDENACAO").SetValue(Variant(ordem));
        lista.FieldByName("CLASSIFICACAO").SetValue(Variant(classif));
        lista.FieldByName("DESCRICAO").SetValue(Variant(descr));
        lista.Post();
    }
    dc.Listar(lista, "CAIXA");
    auto& ds = dc.CDS();
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1) << "the cursor on the first row";
    ds.Next();
    EXPECT_EQ(ds.FieldByName("DESCRICAO").AsString(), "CAIXA GERAL");
    EXPECT_EQ(ds.FieldByName("CLASSIFORDENACAO").AsFloat(), 11001.0);
    EXPECT_EQ(ds.FieldByName("TIPO").AsString(), "A");
    EXPECT_THROW(ds.Append(), fw::ENError) << "a lookup takes no typed row";
    EXPECT_THROW(ds.FieldByName("DESCRICAO").SetValue(Variant("OUTRA")), fw::ENError);
    dc.Refresh();
    EXPECT_EQ(ds.RecordCount(), 2) << "a refresh keeps the list";
    dc.FetchRegistros();
    EXPECT_EQ(ds.RecordCount(), 0);
    fw::DestruirDM("TVornDCAjustarApelidoPlanoEspec", "Teste");
}

// The next number of an account of any date, and the batch deletion of the fiscal-year competence, whose
// rows are dated the month before.
TEST_F(PlanoAnteriorI157Test, SequenciaEExclusaoEmLote) {
    auto& det = fw::CriarDMComo<TVornDMAjustarApelidoPlanoEspecDet>("TVornDMAjustarApelidoPlanoEspecDet",
                                                                    nullptr, "Teste");
    EXPECT_EQ(det.GetSequenciaAjax(1, 1, 12), 1) << "an account without rows";
    EXPECT_EQ(det.GetSequenciaAjax(1, 1, 14), 6);
    fw::DestruirDM("TVornDMAjustarApelidoPlanoEspecDet", "Teste");

    const auto excluir = [&](const std::string& competencia) {
        auto dm = fw::CriarDMNovo("TVornDPAjustarApelidoPlanoEspecExcluir");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pCompetencia", competencia}});
        p.Executar();
        return p.ControleMensagem().ParaTexto();
    };
    excluir("01/01/2024");
    EXPECT_EQ(Gravadas().size(), 4u) << "the fiscal-year month holds none of them";
    EXPECT_NE(excluir("01/12/2023").find("Registros excluidos com sucesso"), std::string::npos);
    EXPECT_EQ(Gravadas(), (std::vector<std::string>{"14 5 114 ESTOQUE [] 31/03/2024 1 10.00"}));
}

} // namespace
} // namespace vorn::ecd
