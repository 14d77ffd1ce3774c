// The ECD run writing into a real database: entries through the posting engine, histories, cost centres and
// referential relations through their registers, all in one transaction that a failure anywhere undoes.

#include "core/sped_ecd/GravadorECD.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include "core/sped_ecd/GeradorArquivoECD.h"
#include "core/sped_ecd/ImportadorECD.h"

#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/TImporterFile.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"
#include "tests/support/SaldosCtbTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Data;
using fw::Variant;

const std::string kBloco0Gravacao =
    "|0000|LECD|01012024|31122024|EMPRESA LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
    "|0990|2|\n";

// A history, a cost centre, a double entry with its cost-centre line and a transaction of three sides.
const std::string kBlocoIGravacao = "|I075|500|Tarifa 'x'; --|\n"
                                    "|I100|01012024|ADM|Administração; {1}|\n"
                                    "|I200|1|10032024|100,00|N|\n"
                                    "|I250|1.01|ADM|100,00|D||500|Lote 1||\n"
                                    "|I250|2.01||100,00|C||500|Lote 1||\n"
                                    "|I200|2|11032024|100,00|N|\n"
                                    "|I250|1.02||100,00|D|||||\n"
                                    "|I250|2.01||60,00|C|||||\n"
                                    "|I250|2.01||40,00|C|||||\n";

// Company 1 uses cost centres (mask 99.999, synthetic centre 7 "01"); its chart has 11 "1.01" and 12 "1.02"
// under 10, which takes cost-centre lines, and 21 "2.01". The file's 9.01 is related to 99, which the chart
// lacks.
class GravadorECDTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILCENTROCUSTO, "
            "INICIOUTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '1', '2024-01-01')");
        for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {10, 1, "1"}, {11, 2, "1.01"}, {12, 2, "1.02"}, {20, 1, "2"}, {21, 2, "2.01"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')",
                                  {conta, tipo, classif});
        con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 10)");
        std::string colunas = "CODIGOEMPRESA", valores = "1";
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
            valores += fmt::format(", '99.999', {}", n % 2 == 1 ? 1 : -1);
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores));
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 7, 1, '01', 'Sintético')");
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 500");
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& selecao = sessao.Selecao();
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 1, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 12, 31)));

        relacao.AddField("COD_CTA", fw::TipoCampo::String, 100);
        relacao.AddField("CONTACTB", fw::TipoCampo::Float);
        relacao.AddField("COD_AGL", fw::TipoCampo::String, 100);
        relacao.AddField("CTA", fw::TipoCampo::String, 100);
        relacao.CreateDataSet();
        for (const auto& [arquivo, conta, aglutinacao, descricao] :
             std::vector<std::tuple<const char*, int, const char*, const char*>>{
                 {"1.01", 11, "", ""},
                 {"1.02", 12, "", ""},
                 {"2.01", 21, "", ""},
                 {"9.01", 99, "", ""},
                 {"2101", 21, "2.1.01", "Fornecedores 'x'"}}) {
            relacao.Append();
            relacao.FieldByName("COD_CTA").SetValue(Variant(arquivo));
            relacao.FieldByName("CONTACTB").SetValue(Variant(conta));
            relacao.FieldByName("COD_AGL").SetValue(Variant(aglutinacao));
            relacao.FieldByName("CTA").SetValue(Variant(descricao));
            relacao.Post();
        }
    }

    // Runs the file; answers the error raised, empty when the run was confirmed.
    std::string Importar(const std::string& blocoI, std::size_t porContabilizacao,
                         const std::function<void(TnConfigImpECD&)>& ajuste = {}) {
        mensagens.Limpar();
        TnConfigImpECD config;
        config.Arquivo = pasta.Criar("ecd.txt", CompletarArquivoECD(kBloco0Gravacao + blocoI)).string();
        config.CNPJEstab = "11222333000181";
        config.CodigoEmpresa = 1;
        config.CodigoEstab = 1;
        config.DataInicial = Data(2024, 1, 1);
        config.DataFinal = Data(2024, 12, 31);
        config.ImportarLancamentos = TTipoImpLancamentoECD::tecdIndividual;
        config.CentroCusto = 7;
        config.curRelacContas = &relacao;
        config.mensagens = &mensagens;
        if (ajuste) ajuste(config);
        try {
            TGravadorECD::ImportarArquivo(sessao, config, porContabilizacao);
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }

    // What the run may change, row counts and sums, for the before/after comparison.
    std::map<std::string, std::string> Retrato() {
        std::map<std::string, std::string> r;
        for (const char* consulta :
             {"SELECT COUNT(*), SUM(VALORLCTOCTB) FROM LCTOCTB",
              "SELECT COUNT(*), SUM(VALORLCTOGER) FROM LCTOGER",
              "SELECT COUNT(*), MAX(CODIGOHISTCTB) FROM HISTORICOCTB",
              "SELECT COUNT(*), MAX(CLASSIFCENTROCUSTO) FROM CENTROCUSTO", "SELECT COUNT(*), 0 FROM SALDOCTB",
              "SELECT COUNT(*), 0 FROM SALDOCTBMENSAL", "SELECT COUNT(*), 0 FROM PLANOESPECPLANOREFER"}) {
            const auto rs = con.ExecuteQuery(consulta);
            r[consulta] = rs->Valor(0, 0).AsString() + " " + rs->Valor(0, 1).AsString();
        }
        return r;
    }

    // The monthly table is regrouped from the daily one when read, as every reader of it does.
    void EsperarSaldosIguaisAoRecalculo() {
        GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }

    bool TemMensagem(const std::string& inicio) const {
        const auto texto = mensagens.ParaTexto();
        return texto.find(inicio) != std::string::npos;
    }

    // The cost-centre and chart registers the writer reaches by name live in module libraries this binary
    // does not link: loaded as the program loads them, before the database whose key holds their tables.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::TnClientDataSet relacao{"curRelacContas"};
    fw::TnControleMensagem mensagens;
    fw::teste::PastaTemporaria pasta;
};

// Entries, their cost-centre line, the history and the cost centre are written through their rules, the
// file's texts stored as read; the stored balances equal their rebuild, cut into one posting or many.
TEST_F(GravadorECDTest, GravaPelasRegrasDosCadastros) {
    for (const std::size_t porContabilizacao :
         {std::size_t{1}, TGravadorECD::kLancamentosPorContabilizacao}) {
        SCOPED_TRACE(porContabilizacao);
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 500");
        con.ExecuteDirect("DELETE FROM CENTROCUSTO WHERE CODIGOCENTROCUSTO <> 7");
        ASSERT_EQ(Importar(kBlocoIGravacao, porContabilizacao), "") << mensagens.ParaTexto();
        EXPECT_TRUE(TemMensagem("Arquivo processado com sucesso!"));
        const auto lctos = con.ExecuteQuery(
            "SELECT CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, COMPLHIST, DATALCTOCTB FROM LCTOCTB "
            "WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
        std::vector<std::string> lidos;
        for (std::size_t i = 0; i < lctos->RecordCount(); ++i)
            lidos.push_back(
                fmt::format("{}/{} {} [{}] {}", lctos->Valor(i, 0).AsString(), lctos->Valor(i, 1).AsString(),
                            lctos->Valor(i, 2).AsDecimal().Rescale(2).ToString(),
                            lctos->Valor(i, 3).AsString(), lctos->Valor(i, 4).AsData().ToString()));
        EXPECT_EQ(lidos, (std::vector<std::string>{"11/21 100.00 [Tarifa 'x'; -- Lote 1] 10/03/2024",
                                                   "12/ 100.00 [ ] 11/03/2024", "/21 60.00 [ ] 11/03/2024",
                                                   "/21 40.00 [ ] 11/03/2024"}));
        EXPECT_EQ(con.ExecuteQuery("SELECT DESCRHISTCTB FROM HISTORICOCTB WHERE CODIGOHISTCTB = 500")
                      ->Valor(0, 0)
                      .AsString(),
                  "Tarifa 'x'; --");
        const auto centro = con.ExecuteQuery(
            "SELECT CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, APELIDOCENTROCUSTO FROM "
            "CENTROCUSTO WHERE CODIGOEMPRESA = 1 AND CODIGOCENTROCUSTO <> 7");
        ASSERT_EQ(centro->RecordCount(), 1u);
        // Numbered on from the chosen centre's own last segment, as it has no children yet.
        EXPECT_EQ(centro->Valor(0, 1).AsString(), "01.02");
        EXPECT_EQ(centro->Valor(0, 2).AsString(), "Administração; {1}");
        EXPECT_EQ(centro->Valor(0, 3).AsString(), "ADM");
        const auto ger = con.ExecuteQuery("SELECT CODIGOCENTROCUSTO, CONTACTB, NATURLCTOCTB, VALORLCTOGER "
                                          "FROM LCTOGER WHERE CODIGOEMPRESA = 1");
        ASSERT_EQ(ger->RecordCount(), 1u);
        EXPECT_EQ(ger->Valor(0, 0).AsInt64(), centro->Valor(0, 0).AsInt64());
        EXPECT_EQ(ger->Valor(0, 1).AsInt64(), 11);
        EXPECT_EQ(ger->Valor(0, 2).AsInt(), 1);
        // The three sides of the second transaction share its number; the first has its own.
        EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(DISTINCT TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
                      ->Valor(0, 0)
                      .AsInt(),
                  2);
        EsperarSaldosIguaisAoRecalculo();
    }
}

// A generated year of 600 lines over several postings and reader batches: every entry written, the stored
// balances as rebuilt, and each account's movement equal to the file's own I155 totals.
TEST_F(GravadorECDTest, ArquivoGeradoConfereComOsTotaisDoArquivo) {
    const OpcoesArquivoECD opcoes{.cnpj = "11222333000181",
                                  .nome = "EMPRESA LTDA",
                                  .inicio = Data(2024, 1, 1),
                                  .fim = Data(2024, 12, 31),
                                  .contas = 8,
                                  .centrosCusto = 2,
                                  .linhasI250 = 600,
                                  .semente = 7};
    const auto caminho = pasta.Caminho() / "gerado.txt";
    const auto resumo = EscreverArquivoECD(caminho, opcoes);
    // The file's accounts g.01.nnnn become 100 + n, each related to its code.
    relacao.EmptyDataSet();
    for (int c = 0; c < opcoes.contas; ++c) {
        const auto codigo = fmt::format("{}.01.{:04}", c * 4 / opcoes.contas + 1, c + 1);
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, :c, 2, :cl, 'Conta')",
            {100 + c + 1, "9." + codigo});
        relacao.Append();
        relacao.FieldByName("COD_CTA").SetValue(Variant(codigo));
        relacao.FieldByName("CONTACTB").SetValue(Variant(100 + c + 1));
        relacao.Post();
    }
    std::ifstream entrada(caminho, std::ios::binary);
    std::stringstream texto;
    texto << entrada.rdbuf();
    const auto conteudo = texto.str();
    const auto blocoI = conteudo.substr(conteudo.find("|I001|"));
    ASSERT_EQ(Importar(blocoI, 37), "") << mensagens.ParaTexto();

    // Each account's debits and credits as the file's I155 lines total them.
    std::map<std::string, std::pair<fw::Decimal, fw::Decimal>> doArquivo;
    std::istringstream linhas(conteudo);
    for (std::string linha; std::getline(linhas, linha);) {
        if (!linha.starts_with("|I155|")) continue;
        std::vector<std::string> campos;
        for (std::size_t de = 1, ate; (ate = linha.find('|', de)) != std::string::npos; de = ate + 1)
            campos.push_back(linha.substr(de, ate - de));
        auto& [deb, cred] = doArquivo[campos[1]];
        deb = deb + fw::Decimal::ParseBR(campos[5]);
        cred = cred + fw::Decimal::ParseBR(campos[6]);
    }
    const auto gravado = con.ExecuteQuery(
        "SELECT P.CLASSIFCONTA, (SELECT SUM(D.VALORLCTOCTB) FROM LCTOCTB D WHERE D.CODIGOEMPRESA = 1 AND "
        "D.CONTACTBDEB = P.CONTACTB), (SELECT SUM(C.VALORLCTOCTB) FROM LCTOCTB C WHERE C.CODIGOEMPRESA = 1 "
        "AND "
        "C.CONTACTBCRED = P.CONTACTB) FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = 1 AND P.CONTACTB > 100 ORDER "
        "BY 1");
    ASSERT_EQ(gravado->RecordCount(), doArquivo.size());
    for (std::size_t i = 0; i < gravado->RecordCount(); ++i) {
        const auto conta = gravado->Valor(i, 0).AsString().substr(2);
        const auto valor = [&](int coluna) {
            return gravado->Valor(i, coluna).IsNull() ? fw::Decimal() : gravado->Valor(i, coluna).AsDecimal();
        };
        EXPECT_EQ(valor(1), doArquivo[conta].first) << conta;
        EXPECT_EQ(valor(2), doArquivo[conta].second) << conta;
    }
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(DISTINCT TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 1")
                  ->Valor(0, 0)
                  .AsInt64(),
              static_cast<std::int64_t>(resumo.transacoes));
    EsperarSaldosIguaisAoRecalculo();
}

// A failure anywhere in the run, after earlier postings were written, leaves the company as it was and
// never reads as success.
TEST_F(GravadorECDTest, FalhaEmQualquerPontoNaoDeixaNada) {
    const struct {
        const char* nome;
        std::string linhas;
        const char* erro;
    } casos[] = {
        {"conta que o plano não tem, recusada pelas regras do lançamento",
         "|I200|9|12032024|5,00|N|\n|I250|9.01||5,00|D|||||\n|I250|2.01||5,00|C|||||\n",
         "Lançamentos recusados"},
        {"data que não existe", "|I200|9|31022024|5,00|N|\n|I250|1.01||5,00|D|||||\n", "DT_LCTO"},
        {"valor com separador de milhar", "|I200|9|12032024|5,00|N|\n|I250|1.01||1.234,56|D|||||\n", "VL_DC"},
        {"valor com expoente", "|I200|9|12032024|5,00|N|\n|I250|1.01||1e5|D|||||\n", "VL_DC"},
        {"centro de custo de descrição maior que a do cadastro",
         "|I100|01012024|X|" + std::string(60, 'X') + "|\n", "Centro de custo"},
    };
    // Enough transactions before the fault for the reader's batches to have been posted.
    std::string antesDaFalha = kBlocoIGravacao;
    for (int t = 1; t <= 150; ++t)
        antesDaFalha += fmt::format("|I200|{0}|12032024|{0},00|N|\n|I250|1.01||{0},00|D|||||\n"
                                    "|I250|2.01||{0},00|C|||||\n",
                                    t);
    const auto antes = Retrato();
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto erro = Importar(antesDaFalha + caso.linhas, 1);
        EXPECT_NE(erro, "");
        EXPECT_TRUE(TemMensagem(caso.erro)) << mensagens.ParaTexto();
        EXPECT_TRUE(TemMensagem("Ocorreram erros e alguns registros foram cancelados."));
        EXPECT_FALSE(TemMensagem("sucesso")) << mensagens.ParaTexto();
        EXPECT_EQ(Retrato(), antes);
    }
}

// An entry the entry rules refuse for its date (a closed period of an IFRS adopter) refuses the run with the
// rule's own words, and nothing is kept.
TEST_F(GravadorECDTest, PeriodoFechadoRecusaOArquivo) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    con.ExecuteDirect(
        "INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) VALUES "
        "(1, '2024-01-01', '2024-12-31', 1)");
    con.ExecuteDirect("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
                      "CODIGOUSUARIO, DATAHORALCTO) VALUES (1, '2024-03-01', '2024-03-31', 3, 1, "
                      "'2024-01-01 00:00:00')");
    const auto antes = Retrato();
    EXPECT_NE(Importar(kBlocoIGravacao, TGravadorECD::kLancamentosPorContabilizacao), "");
    EXPECT_TRUE(TemMensagem("Não são permitidos lançamentos/alterações em período já fechados."))
        << mensagens.ParaTexto();
    EXPECT_FALSE(TemMensagem("sucesso")) << mensagens.ParaTexto();
    EXPECT_EQ(Retrato(), antes);
}

// The demonstration's file belongs to the retailer's establishment and reads to its end.
TEST_F(GravadorECDTest, ArquivoDaDemonstracao) {
    for (const auto& demo : fw::DemosRegistradas())
        if (demo.nome == "Arquivo ECD") {
            std::ostringstream saida;
            demo.preencher(con, fw::OpcoesDemo{.pastaDados = pasta.Caminho()}, saida);
        }
    // Named after the retailer's fiscal year.
    std::filesystem::path arquivo;
    for (const auto& item : std::filesystem::directory_iterator(pasta.Caminho()))
        if (item.path().filename().string().starts_with("ECD_Bento_Araujo_")) arquivo = item.path();
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    TnConfigImpECD config;
    config.Arquivo = arquivo.string();
    config.CNPJEstab = "80451662000117";
    config.CodigoEmpresa = 4;
    config.SomenteRegistroI050 = true;
    config.mensagens = &mensagens;
    std::size_t contas = 0;
    config.OnCarregarI050 = [&contas](fw::TImporterFile&, fw::TRecord&, bool&) { ++contas; };
    TImportadorECD(config, {}).Importar();
    EXPECT_TRUE(TemMensagem("Arquivo processado com sucesso!")) << mensagens.ParaTexto();
    EXPECT_GT(contas, 32u);
}

// Previous-chart rows of a wizard run: the opening balances of the period that starts the fiscal year (or,
// changing offices, the closing balances of the period that ends the day before it), numbered per account;
// a second run adds none and warns once per account.
TEST_F(GravadorECDTest, PlanoAnteriorDoAssistente) {
    const auto linhas = [](const std::string& periodo) {
        return periodo + "|I155|1.01|ADM|500,00|D|0|0|500,00|D|\n"
                         "|I155|1.01||20,00|D|0|0|25,00|D|\n"
                         "|I155|1.02||0|D|0|0|0|D|\n"
                         "|I155|2101||300,00|C|0|0|310,00|C|\n"
                         "|I155|8.88||1,00|C|0|0|1,00|C|\n";
    };
    const std::string janeiro = "|I100|01012024|ADM|Administração|\n" + linhas("|I150|01012024|31012024|\n") +
                                linhas("|I150|01022024|29022024|\n");
    const std::string dezembro = linhas("|I150|01122023|31122023|\n");
    const struct {
        const char* nome;
        std::string linhas;
        bool trocaEscritorio;
        std::vector<std::string> esperado;
    } casos[] = {
        {"saldos iniciais do mês que abre o exercício",
         janeiro,
         false,
         {"11 1 Sem Classificação no Arquivo - Sem Descrição no Arquivo 31/12/2023 1 500.00",
          "11 2 Sem Classificação no Arquivo - Sem Descrição no Arquivo 31/12/2023 1 20.00",
          "21 1 2.1.01 2101 Fornecedores 'x' 31/12/2023 -1 300.00"}},
        {"troca de escritório: saldos finais do período que acaba antes do exercício",
         dezembro,
         true,
         {"11 1 Sem Classificação no Arquivo - Sem Descrição no Arquivo 31/12/2023 1 500.00",
          "11 2 Sem Classificação no Arquivo - Sem Descrição no Arquivo 31/12/2023 1 25.00",
          "21 1 2.1.01 2101 Fornecedores 'x' 31/12/2023 -1 310.00"}},
        {"troca de escritório não toma o mês que abre o exercício", janeiro, true, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.ExecuteDirect("DELETE FROM PLANOESPECPLANOANTERIOR");
        con.ExecuteDirect("DELETE FROM CENTROCUSTO WHERE CODIGOCENTROCUSTO <> 7");
        const auto assistente = [&](TnConfigImpECD& config) {
            config.ImportacaoWizard = true;
            config.TrocaEscritorio = caso.trocaEscritorio;
            config.ImportarLancamentos = TTipoImpLancamentoECD::tecdTotal;
            config.DataInicial = Data(2023, 12, 1);
            config.NaoGravarObjetos = false;
        };
        ASSERT_EQ(Importar(caso.linhas, 100, assistente), "") << mensagens.ParaTexto();
        const auto rs = con.ExecuteQuery(
            "SELECT CONTACTB, SEQUENCIA, CLASSIFCONTAANTERIOR, CONTACTBANTERIOR, DESCRCONTAANTERIOR, "
            "DATASALDO, "
            "NATURSALDO, VALORSALDO FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1 "
            "ORDER BY CONTACTB, SEQUENCIA");
        std::vector<std::string> lidos;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            lidos.push_back(fmt::format(
                "{} {} {} {} {} {} {} {}", rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString(),
                rs->Valor(i, 2).AsString(), rs->Valor(i, 3).IsNull() ? "-" : rs->Valor(i, 3).AsString(),
                rs->Valor(i, 4).AsString(), rs->Valor(i, 5).AsData().ToString(), rs->Valor(i, 6).AsString(),
                rs->Valor(i, 7).AsDecimal().Rescale(2).ToString()));
        EXPECT_EQ(lidos, caso.esperado);
        if (caso.esperado.empty()) continue;
        EXPECT_TRUE(
            TemMensagem("Conta 11 importada com informações faltantes do plano anterior. Verifique."));
        EXPECT_FALSE(TemMensagem("Conta 21 importada com informações faltantes"));

        // Again over the same company: nothing more, one warning per account that has rows.
        con.ExecuteDirect("DELETE FROM CENTROCUSTO WHERE CODIGOCENTROCUSTO <> 7");
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        ASSERT_EQ(Importar(caso.linhas, 100, assistente), "") << mensagens.ParaTexto();
        EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM PLANOESPECPLANOANTERIOR")->Valor(0, 0).AsInt(),
                  static_cast<int>(caso.esperado.size()));
        const auto texto = mensagens.ParaTexto();
        std::size_t avisos = 0;
        for (auto p = texto.find("Não foram importados dados para o Registro I157"); p != std::string::npos;
             p = texto.find("Não foram importados dados para o Registro I157", p + 1))
            ++avisos;
        EXPECT_EQ(avisos, 2u) << texto;
    }
}

// "Importar Saldo Inicial": the opening balances are stored on the day before the fiscal year, so that the
// balances before the year are the file's opening ones and the year's movement is the file's; the entries of
// the year and the opening entries balance apart.
TEST_F(GravadorECDTest, SaldosIniciaisNaVesperaDoExercicio) {
    const std::string linhas = "|I150|01012024|31012024|\n"
                               "|I155|1.01||500,00|D|100,00|0|600,00|D|\n"
                               "|I155|2.01||500,00|C|0|100,00|600,00|C|\n"
                               "|I200|1|10012024|100,00|N|\n"
                               "|I250|1.01||100,00|D|||||\n"
                               "|I250|2.01||100,00|C|||||\n";
    ASSERT_EQ(Importar(linhas, TGravadorECD::kLancamentosPorContabilizacao,
                       [](TnConfigImpECD& config) { config.ImportarSaldoInicial = true; }),
              "")
        << mensagens.ParaTexto();
    const auto rs = con.ExecuteQuery(
        "SELECT DATALCTOCTB, COALESCE(CONTACTBDEB, 0), COALESCE(CONTACTBCRED, 0), VALORLCTOCTB, COMPLHIST "
        "FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY DATALCTOCTB, COALESCE(CONTACTBDEB, 0), "
        "COALESCE(CONTACTBCRED, 0)");
    std::vector<std::string> lidos;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        lidos.push_back(fmt::format("{} D{} C{} {} {}", rs->Valor(i, 0).AsData().ToString(),
                                    rs->Valor(i, 1).AsString(), rs->Valor(i, 2).AsString(),
                                    rs->Valor(i, 3).AsDecimal().Rescale(2).ToString(),
                                    rs->Valor(i, 4).IsNull() ? "" : rs->Valor(i, 4).AsString()));
    EXPECT_EQ(lidos, (std::vector<std::string>{"31/12/2023 D0 C21 500.00 Lançamento Saldo Inicial",
                                               "31/12/2023 D11 C0 500.00 Lançamento Saldo Inicial",
                                               "10/01/2024 D11 C21 100.00  "}));
    // The opening entries are no transaction of the file: they carry none; the file's one carries its own.
    const auto transacoes = con.ExecuteQuery(
        "SELECT DATALCTOCTB, COUNT(TRANSCTB), COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 GROUP BY "
        "DATALCTOCTB ORDER BY DATALCTOCTB");
    ASSERT_EQ(transacoes->RecordCount(), 2u);
    EXPECT_EQ(transacoes->Valor(0, 1).AsInt(), 0);
    EXPECT_EQ(transacoes->Valor(1, 1).AsInt(), 1);
    EsperarSaldosIguaisAoRecalculo();
}

} // namespace
} // namespace vorn::ecd
