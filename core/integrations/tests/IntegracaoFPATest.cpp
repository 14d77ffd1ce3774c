// The integration file: its layout read line by line, and the import posting each company batch through the
// posting engine, all or nothing, into a real database.

#include "core/integrations/LeitorIntegracaoFPA.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Codificacao.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/ConfigParamJob.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace vorn::integracao {
namespace {

using fw::Data;
using fw::Variant;

std::string DescreverLinhaFPA(const LinhaIntegracao& lida) {
    if (const auto* e = std::get_if<ErroIntegracao>(&lida)) return "erro: " + e->texto;
    if (const auto* r = std::get_if<RateioIntegracao>(&lida))
        return fmt::format("rateio {} {} {}", r->natureza, r->centroCusto.ToString(), r->valor.ToString());
    const auto& l = std::get<LctoIntegracao>(lida);
    return fmt::format("{} {} [{}] [{}] {} {} [{}]", l.codigoEstab, l.data.ToString(), l.contaDeb,
                       l.contaCred, l.valor.ToString(), l.codigoHist, l.complemento);
}

TEST(LeitorIntegracaoFPATest, LeColunasConversoesEErros) {
    const std::vector<std::tuple<std::string, std::string>> casos{
        {"1,31/01/2024,1101,2201,1500.00,12,Salarios de janeiro",
         "1 31/01/2024 [1101] [2201] 1500.00 12 [Salarios de janeiro]"},
        {"XX;D,       101, 1000.00,", "rateio 1 101 1000.00"},
        {"xx;c,       102, 500.00", "rateio -1 102 500.00"},
        {"1,31/01/2024,1101,2201,10,12,Folha, janeiro, 2024",
         "1 31/01/2024 [1101] [2201] 10 12 [Folha, janeiro, 2024]"},
        {"1,31/01/2024,1101,2201,10,12,\"Com aspas\"", "1 31/01/2024 [1101] [2201] 10 12 [Com aspas]"},
        {"1,31/01/2024,0,2201,100.00,0,", "1 31/01/2024 [0] [2201] 100.00 0 []"},
        {"1,310124,1101,2201,5,0,", "1 31/01/2024 [1101] [2201] 5 0 []"},
        {"1,31012024,1101,2201,5,0,x", "1 31/01/2024 [1101] [2201] 5 0 [x]"},
        {"1,31/01/2024,1101, ,5,0,x", "1 31/01/2024 [1101] [ ] 5 0 [x]"},
        {"1,31/01/2024,1101,2201,\"1.234,56\",12,x", "erro: Valor do lançamento inválido: \"1.234"},
        {"1,31/01/2024,1101,2201,1.234,12,x", "erro: Valor do lançamento inválido: 1.234"},
        {"1,31/01/2024,1101,2201,abc,12,x", "erro: Valor do lançamento inválido: abc"},
        {"1,32/01/2024,1101,2201,5,12,x", "erro: Data do lançamento inválida: 32/01/2024"},
        {"1,31/01/2024,,,5,12,x", "erro: Colunas 3 e 4 vazias: verifique os separadores da linha"},
        {"00001,31/01/2024,1101,2201,5,12,x", std::string("erro: ") + kMsgColunasIntegracao},
        {"1,31/01/2024,1101,2201,5", std::string("erro: ") + kMsgColunasIntegracao},
        {"XX;D,101", std::string("erro: ") + kMsgColunasIntegracao},
        {"XX;X,101,10.00,", "erro: Lado do lançamento gerencial deve ser \"D\" (Débito) ou \"C\" (Crédito)! "
                            "Centro Custo 101 de valor "
                            "10.00"},
    };
    for (const auto& [linha, esperado] : casos) {
        SCOPED_TRACE(linha);
        EXPECT_EQ(DescreverLinhaFPA(LerLinhaIntegracao(linha)), esperado);
    }
}

TEST(LeitorIntegracaoFPATest, PreparaFormatosTresEFixo) {
    const std::vector<std::tuple<std::string, int, std::string>> casos{
        // Format 3: semicolons, the value in cents, the establishment of the panel in front.
        {"31/01/2024;1101;2201;150000;12;Folha;sobra", kFormatoSemFilial,
         "2, 31/01/2024,1101,2201,1500.00,12,Folha"},
        {"31/01/2024,1101,2201,10.00,12,Folha", kFormatoSemFilial, "2, 31/01/2024,1101,2201,10.00,12,Folha"},
        {"1,31/01/2024,1101,2201,10.00,12,Folha", kFormatoSemFilial, "1,31/01/2024,1101,2201,10.00,12,Folha"},
        {"XX;D,101,10", kFormatoSemFilial, "XX;D,101,10"},
        // Format 1 fixed width: establishment, dd/mm/yyyy, accounts of 10, value of 14, complement.
        {"0131/01/2024      1101      2201       1500.00Salarios", kFormatoComFilial,
         "01,31012024,1101,2201,1500.00,0,Salarios"},
    };
    for (const auto& [linha, formato, esperado] : casos) {
        SCOPED_TRACE(linha);
        EXPECT_EQ(PrepararLinhaIntegracao(linha, formato, 2), esperado);
    }
    EXPECT_EQ(DescreverLinhaFPA(LerLinhaIntegracao(PrepararLinhaIntegracao(
                  "0131/01/2024      1101      2201       1500.00Salarios", kFormatoComFilial, 0))),
              "1 31/01/2024 [1101] [2201] 1500.00 0 [Salarios]");
}

TEST(LeitorIntegracaoFPATest, ArquivoCodificacaoFinsDeLinhaEHostis) {
    fw::teste::PastaTemporaria pasta;
    auto ler = [&](const std::string& nome, const std::string& bytes) {
        std::vector<std::string> linhas;
        LerLinhasArquivoIntegracao(pasta.Criar(nome, bytes),
                                   [&](std::size_t n, std::optional<std::string> l) {
                                       linhas.push_back(std::to_string(n) + ":" + l.value_or("<longa>"));
                                   });
        return linhas;
    };
    EXPECT_EQ(ler("a.fpa", "a\r\nb\nc\rd"), (std::vector<std::string>{"1:a", "2:b", "3:c", "4:d"}));
    EXPECT_EQ(ler("b.fpa", "Jo\xE3o\r\n"), (std::vector<std::string>{"1:Jo\xC3\xA3o"}));
    EXPECT_EQ(ler("c.fpa", "\xEF\xBB\xBFJo\xC3\xA3o"), (std::vector<std::string>{"1:Jo\xC3\xA3o"}));
    EXPECT_EQ(ler("d.fpa", std::string("\xFF\xFEJ\0\xE3\0\n\0x\0", 10)),
              (std::vector<std::string>{"1:J\xC3\xA3", "2:x"}));
    EXPECT_EQ(ler("e.fpa", std::string(kMaxLinhaIntegracao * 3, 'x') + "\nok"),
              (std::vector<std::string>{"1:<longa>", "2:ok"}));
    EXPECT_THROW(ler("f.fpa", std::string("PK\x03\x04\0\0bin", 9)), fw::ENError);
}

// Company 1 (demo establishments 1) has the year 2024, lots and cost centres; its chart holds 1101 and 2201
// under the titles 1 and 2, and 1101 takes cost-centre lines. Company 2 has the same chart, no cost
// centres.
class IntegracaoFPATest : public ::testing::Test {
protected:
    void SetUp() override {
        pastaAnterior = fw::PegarPastaDados();
        fw::DefinirPastaDados(pasta.Caminho());
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        for (const int empresa : {1, 2}) {
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, UTILLOTE) VALUES (:e, '2024-01-01', "
                "'2024-12-31', :g, '2024-01-01', '1')",
                {empresa, empresa == 1 ? "1" : "0"});
            for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                     {1, 1, "1"}, {1101, 2, "1.01"}, {2, 1, "2"}, {2201, 2, "2.01"}})
                fw::ExecutarSQLDireto(
                    con,
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                    "DESCRCONTA) VALUES (:e, :c, :t, :cl, 'Conta')",
                    {empresa, conta, tipo, classif});
        }
        con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 1)");
        std::string colunas = "CODIGOEMPRESA", valores = "1";
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", n);
            valores += fmt::format(", '999', {}", n % 2 == 1 ? 1 : -1);
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores));
        for (const int centro : {101, 102})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, :c, 2, :cl, 'Centro')",
                {centro, std::to_string(centro)});
    }
    void TearDown() override { fw::DefinirPastaDados(pastaAnterior); }

    // Runs the import of `conteudo`; answers the error raised, empty when none.
    std::string Importar(const std::string& conteudo, int formato = 1,
                         std::vector<std::pair<std::string, std::string>> extras = {}) {
        auto dm = fw::CriarDMNovo("TVornDPIntegracaoFPA");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        pasta.Criar("integracao.fpa", conteudo);
        p.Param("pArquivo").SetValue("integracao.fpa");
        p.Param("pFormatoArquivo").SetValue(std::to_string(formato));
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pCodigoOrigLctoCtb").SetValue("FP");
        for (const auto& [alias, valor] : extras)
            p.Param(alias).SetValue(valor);
        std::string erro;
        try {
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        mensagens = p.GetMsgTreeLista().ParaTexto();
        return erro;
    }

    // Runs the Logix import of the entry and history files; answers the error raised, empty when none.
    std::string ImportarLogix(const std::string& lancamentos, const std::string& historicos) {
        pasta.Criar("logix.txt", lancamentos);
        pasta.Criar("logix_hist.txt", historicos);
        auto dm = fw::CriarDMNovo("TVornDPIntegracaoLogix");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Param("pArquivo").SetValue("logix.txt");
        p.Param("pArquivoHist").SetValue("logix_hist.txt");
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        processo = &p;
        std::string erro;
        try {
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        processo = nullptr;
        mensagens = p.GetMsgTreeLista().ParaTexto();
        return erro;
    }

    std::vector<std::string> Lctos() {
        const auto rs = con.ExecuteQuery("SELECT CODIGOEMPRESA, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
                                         "CODIGOHISTCTB, COMPLHIST, CODIGOLOTECTB FROM LCTOCTB ORDER BY "
                                         "CODIGOEMPRESA, CHAVELCTOCTB");
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format(
                "{} {}/{} {} h{} [{}] l{}", rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString(),
                rs->Valor(i, 2).AsString(), rs->Valor(i, 3).AsDecimal().Rescale(2).ToString(),
                rs->Valor(i, 4).AsString(), rs->Valor(i, 5).AsString(), rs->Valor(i, 6).AsString()));
        return r;
    }

    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::teste::PastaTemporaria pasta;
    std::filesystem::path pastaAnterior;
    std::string mensagens;
    // The process while ImportarLogix runs it.
    fw::TnDMPowerParam* processo = nullptr;
};

const std::string kArquivoBomFPA = "1,31/01/2024,1101,2201,1500.00,12,Salarios de janeiro\r\n"
                                   "XX;D,       101, 1000.00,\r\n"
                                   "XX;D,       102, 500.00,\r\n"
                                   "1,15/03/2024,1101,0,100.00,0,debito\r\n"
                                   "1,15/03/2024,0,2201,100.00,0,credito\r\n"
                                   "\r\n";

TEST_F(IntegracaoFPATest, ArquivoBalanceadoEmUmaTransacaoComLinhasGerenciais) {
    ASSERT_EQ(Importar(kArquivoBomFPA), "") << mensagens;
    EXPECT_EQ(Lctos(),
              (std::vector<std::string>{"1 1101/2201 1500.00 h12 [Salarios de janeiro] l",
                                        "1 1101/ 100.00 h0 [debito] l", "1 /2201 100.00 h0 [credito] l"}))
        << mensagens;
    const auto ger = con.ExecuteQuery("SELECT CODIGOCENTROCUSTO, NATURLCTOCTB, CONTACTB, VALORLCTOGER FROM "
                                      "LCTOGER ORDER BY CODIGOCENTROCUSTO");
    ASSERT_EQ(ger->RecordCount(), 2u) << mensagens;
    EXPECT_EQ(ger->Valor(0, 0).AsInt(), 101);
    EXPECT_EQ(ger->Valor(0, 2).AsInt(), 1101);
    EXPECT_EQ(ger->Valor(1, 3).AsDecimal().Rescale(2).ToString(), "500.00");
    EXPECT_NE(mensagens.find("3 lançamento(s) integrado(s)."), std::string::npos) << mensagens;
}

// The same file again, under another name too, is refused by its content naming when it came in, and posts
// nothing; another file still comes in. Split lines into a company without cost centres refuse the file,
// never drop the lines.
TEST_F(IntegracaoFPATest, MesmoArquivoDuasVezesEEmpresaSemCentroDeCusto) {
    ASSERT_EQ(Importar(kArquivoBomFPA), "") << mensagens;
    ASSERT_EQ(Lctos().size(), 3u) << mensagens;
    struct Caso {
        const char* nome;
        std::string conteudo;
        std::string empresa;
        std::vector<const char*> mensagens;
        std::size_t lctos; // entries after the run
    };
    const std::vector<Caso> casos{
        {"o mesmo arquivo",
         kArquivoBomFPA,
         "1",
         {"O arquivo integracao.fpa já foi importado em ", "empresa 1"},
         3},
        {"empresa sem centro de custo",
         "1,31/01/2024,1101,2201,1500.00,12,Folha\r\nXX;D,       101, 1500.00,\r\n",
         "2",
         {"Linha 2: Esta empresa não está configurada para usar lançamentos gerenciais!",
          "Operação Cancelada!"},
         3},
        {"outro arquivo",
         "1,10/02/2024,1101,2201,10.00,1,outro\r\n",
         "1",
         {"1 lançamento(s) integrado(s)."},
         4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Importar(c.conteudo, 1, {{"pCodigoEmpresa", c.empresa}}), "");
        for (const auto* m : c.mensagens)
            EXPECT_NE(mensagens.find(m), std::string::npos) << m << "\n" << mensagens;
        EXPECT_EQ(Lctos().size(), c.lctos) << mensagens;
    }
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM LCTOGER")->Valor(0, 0).AsInt64(), 2);
}

// Format 3 (the establishment of the panel, the value in cents) and the fixed-width lines post as format 1
// does; a blank last line, also of blanks, is skipped.
TEST_F(IntegracaoFPATest, FormatoTresELarguraFixaComUltimaLinhaEmBranco) {
    const std::vector<std::tuple<int, std::string, std::string>> casos{
        {kFormatoSemFilial, "31/01/2024;1101;2201;150000;12;Folha\r\n\r\n",
         "1 1101/2201 1500.00 h12 [Folha] l"},
        {kFormatoComFilial, "0131/01/2024      1101      2201       1500.00Salarios\r\n   \r\n",
         "1 1101/2201 1500.00 h0 [Salarios] l"},
    };
    for (const auto& [formato, conteudo, esperado] : casos) {
        SCOPED_TRACE(conteudo);
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        ASSERT_EQ(Importar(conteudo, formato), "") << mensagens;
        EXPECT_EQ(Lctos(), std::vector<std::string>{esperado}) << mensagens;
        EXPECT_NE(mensagens.find("1 lançamento(s) integrado(s)."), std::string::npos) << mensagens;
    }
}

TEST_F(IntegracaoFPATest, ErrosCancelamOLoteInteiro) {
    std::string noveBoas;
    for (int i = 0; i < 9; ++i)
        noveBoas += "1,10/02/2024,1101,2201,10.00,1,ok\n";
    const std::vector<std::tuple<std::string, std::string, std::string>> casos{
        {"dia desequilibrado", "1,15/03/2024,1101,0,100.00,0,d\n1,15/03/2024,0,2201,90.00,0,c\n",
         "Existe uma diferença de 100,00 D - 90,00 C = 10,00 nos valores do dia 15/03/2024 !"},
        {"linha 10", noveBoas + "1,10/02/2024,1101,2201,\"1.234,56\",1,x\n",
         "Linha 10: Valor do lançamento inválido"},
        {"filial", "9,10/02/2024,1101,2201,10,1,x\n",
         "Código para filial inválido! Filial não cadastrada: 9"},
        {"conta", "1,10/02/2024,1102,2201,10,1,x\n", "Conta não cadastrada: 1102"},
        {"sintética", "1,10/02/2024,1,2201,10,1,x\n", "A conta deve ser do tipo analítica: 1"},
        {"histórico", "1,10/02/2024,1101,2201,10,9999,x\n", "Histórico não cadastrado: 9999"},
        {"espaço antes do C", "1,10/02/2024, C11222333000181,2201,10,1,x\n",
         "Conta contábil de débito inválida"},
        {"inscrição desconhecida", "1,10/02/2024,C123,2201,10,1,x\n",
         "inscrição federal de tipo desconhecido: 123"},
        {"pessoa sem conta", "1,10/02/2024,C11222333000181,2201,10,1,x\n",
         "Nenhuma conta contábil de cliente"},
        {"sem contas", "1,10/02/2024,0,0,10,1,x\n", "Lançamento sem conta de débito e sem conta de crédito."},
        {"gerencial sem lançamento", "XX;D,101,10\n", "Lançamento gerencial sem lançamento contábil"},
        {"linha enorme", std::string(20000, '1') + "\n", "Linha longa demais"},
        {"10.000 colunas", "1,10/02/2024,1101,2201" + std::string(10000, ',') + "\n", "Linha longa demais"},
        {"5.000 colunas", "1,10/02/2024,1101,2201" + std::string(5000, ',') + "\n", "Colunas 5 e 6 vazias"},
    };
    for (const auto& [nome, conteudo, mensagem] : casos) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(Importar(conteudo), "");
        EXPECT_TRUE(Lctos().empty());
        EXPECT_NE(mensagens.find(mensagem), std::string::npos) << mensagens;
        EXPECT_NE(mensagens.find("Operação Cancelada!"), std::string::npos) << mensagens;
    }
}

// Files that are not integration files: a clear message, nothing posted.
TEST_F(IntegracaoFPATest, ArquivosHostisNaoGravamNada) {
    const std::vector<std::tuple<std::string, std::string, std::string>> casos{
        {"binário",
         std::string("\x7F"
                     "ELF\0\0\x01\x02",
                     8),
         "não é um arquivo texto"},
        {"UTF-8 inválido",
         "\xEF\xBB\xBF"
         "1,10/02/2024,1101,2201,10,1,\xFF\xFE\n",
         "Texto inválido"},
        {"linha de 50 MB", std::string(50u << 20, 'x'), "Linha longa demais"},
    };
    for (const auto& [nome, conteudo, mensagem] : casos) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(Importar(conteudo), "");
        EXPECT_TRUE(Lctos().empty());
        EXPECT_NE(mensagens.find(mensagem), std::string::npos) << mensagens.substr(0, 500);
    }
}

TEST_F(IntegracaoFPATest, MultiplasEmpresasUmLotePorBloco) {
    const std::string a = "48.082.027/0001-05,", b = "57587199000113,";
    const std::string conteudo =
        a + "1,10/02/2024,1101,2201,10,1,A1\n" + b + "1,10/02/2024,1101,2201,20,1,B\n" + b +
        "1,10/02/2024,1101,0,5,1,B desequilibrado\n" + "99999999000191,1,10/02/2024,1101,2201,7,1,X\n" + a +
        "1,11/02/2024,1101,2201,30,1,A2\n\n";
    ASSERT_EQ(Importar(conteudo, kFormatoMultiplasEmpresas), "") << mensagens;
    EXPECT_EQ(Lctos(),
              (std::vector<std::string>{"1 1101/2201 10.00 h1 [A1] l", "1 1101/2201 30.00 h1 [A2] l"}))
        << mensagens;
    EXPECT_NE(mensagens.find("Empresa 99999999000191 não encontrada!"), std::string::npos) << mensagens;
    EXPECT_NE(mensagens.find("Operação Cancelada!"), std::string::npos) << mensagens;
    // An invalid tax id leaves out its block only.
    ASSERT_EQ(Importar("12345,1,10/02/2024,1101,2201,7,1,X\n" + a + "1,12/02/2024,1101,2201,40,1,A3\n",
                       kFormatoMultiplasEmpresas),
              "");
    EXPECT_NE(mensagens.find("A inscrição federal 12345 é inválida."), std::string::npos) << mensagens;
    EXPECT_EQ(Lctos().back(), "1 1101/2201 40.00 h1 [A3] l");
}

TEST_F(IntegracaoFPATest, ForaDoExercicioTerminaOArquivoEParametrosRecusados) {
    // The company before it in the file stays posted; the file ends there.
    const std::string a = "48.082.027/0001-05,", b = "57587199000113,";
    EXPECT_EQ(Importar(a + "1,10/02/2024,1101,2201,10,1,x\n" + b + "1,10/02/2025,1101,2201,10,1,x\n" + a +
                           "1,11/02/2024,1101,2201,10,1,y\n",
                       kFormatoMultiplasEmpresas),
              "");
    EXPECT_NE(mensagens.find("fora do exercício social de 01/01/2024 a 31/12/2024"), std::string::npos)
        << mensagens;
    EXPECT_EQ(Lctos(), std::vector<std::string>{"1 1101/2201 10.00 h1 [x] l"});
    con.ExecuteDirect("DELETE FROM LCTOCTB");
    EXPECT_TRUE(Lctos().empty());
    EXPECT_NE(Importar("x", 1, {{"pArquivo", "../fora.fpa"}}).find("pasta de dados"), std::string::npos);
    EXPECT_NE(Importar("x", 1, {{"pCriarLote", "2"}, {"pCodigoLote", "0"}}).find("Código do lote inválido!"),
              std::string::npos);
    EXPECT_EQ(Importar("1,10/02/2024,1101,2201,10,1,x\n", 1, {{"pCriarLote", "2"}, {"pCodigoLote", "5"}}),
              "");
    EXPECT_NE(mensagens.find("O lote informado não esta cadastrado!"), std::string::npos) << mensagens;
    EXPECT_TRUE(Lctos().empty());
}

TEST_F(IntegracaoFPATest, CriaLoteComDatasESomaDoLote) {
    ASSERT_EQ(Importar(kArquivoBomFPA, 1, {{"pCriarLote", "1"}, {"pDescrLote", "Folha"}}), "") << mensagens;
    const auto lote = con.ExecuteQuery("SELECT CODIGOLOTECTB, DATAINICIALLOTECTB, DATAFINALLOTECTB, "
                                       "VALORLOTECTB, DESCRLOTECTB FROM LOTECTB");
    ASSERT_EQ(lote->RecordCount(), 1u) << mensagens;
    EXPECT_EQ(lote->Valor(0, 0).AsInt(), 1);
    EXPECT_EQ(lote->Valor(0, 1).AsData(), Data(2024, 1, 31));
    EXPECT_EQ(lote->Valor(0, 2).AsData(), Data(2024, 3, 15));
    EXPECT_EQ(lote->Valor(0, 3).AsDecimal().Rescale(2).ToString(), "1700.00");
    EXPECT_EQ(Lctos().front(), "1 1101/2201 1500.00 h12 [Salarios de janeiro] l1");
}

TEST_F(IntegracaoFPATest, VarianteDeJobsImportaCadaArquivoDaPasta) {
    pasta.Criar("jobs/folha/a.fpa", "1,10/02/2024,1101,2201,10,1,A\n");
    pasta.Criar("jobs/folha/b.fpa", "1,11/02/2024,1101,2201,20,1,B\n");
    std::filesystem::create_directories(pasta.Caminho() / "jobs" / "vazia");
    auto rodar = [&](const std::string& nomePasta) {
        auto dm = fw::CriarDMNovo("TVornDPIntegracaoFPABrevo");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Param("pNomePasta").SetValue(nomePasta);
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoOrigLctoCtb").SetValue("FP");
        auto configs = p.Painel().ConfigsJob();
        dynamic_cast<fw::IConfigBrevoProcedimento&>(p).ConfigurarParamsBrevo(configs);
        for (const auto& c : configs) {
            if (c.alias == "pArquivo") EXPECT_FALSE(c.requerido || c.exibido);
            if (c.alias == "pNomePasta") EXPECT_TRUE(c.requerido);
            if (c.alias == "pManterHistCtb") EXPECT_EQ(c.padrao, "1");
        }
        std::string erro;
        try {
            p.Executar();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        mensagens = p.GetMsgTreeLista().ParaTexto();
        return erro;
    };
    ASSERT_EQ(rodar("folha"), "") << mensagens;
    EXPECT_EQ(Lctos(),
              (std::vector<std::string>{"1 1101/2201 10.00 h1 [A] l", "1 1101/2201 20.00 h1 [B] l"}));
    EXPECT_EQ(rodar("vazia"), "");
    // The folder as the data folder names it, never the server's path.
    EXPECT_NE(
        mensagens.find("A pasta informada não possui arquivos para importação. Por gentileza verificar o "
                       "caminho da pasta informado: jobs/vazia"),
        std::string::npos)
        << mensagens;
    EXPECT_EQ(mensagens.find(pasta.Caminho().string()), std::string::npos) << mensagens;
    EXPECT_NE(rodar("../.."), "");
    EXPECT_EQ(Lctos().size(), 2u);
}

// Exports company 1's entries of 2024 into the data folder; answers the file's bytes, or the error raised.
std::string ExportarFPA(fw::Sessao& sessao, const fw::teste::PastaTemporaria& pasta,
                        std::vector<std::pair<std::string, std::string>> extras = {}) {
    (void)sessao;
    auto dm = fw::CriarDMNovo("TVornDPExportaLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.Param("pCodigoEmpresa").SetValue("1");
    p.Param("pCodigoEstab").SetValue("1");
    p.Param("pLayout").SetValue("0");
    p.Param("pDataInicial").SetValue("01/01/2024");
    p.Param("pDataFinal").SetValue("31/12/2024");
    p.Param("pArquivoDestino").SetValue("saida/lctos.ctb");
    for (const auto& [alias, valor] : extras)
        p.Param(alias).SetValue(valor);
    try {
        p.Executar();
    } catch (const std::exception& e) {
        return std::string("erro: ") + e.what();
    }
    std::ifstream f(pasta.Caminho() / "saida" / "lctos.ctb", std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST_F(IntegracaoFPATest, ExportaNoLeiauteDeIntegracaoEVoltaPelaImportacao) {
    ASSERT_EQ(Importar("1,31/01/2024,1101,2201,1500.00,12,Sal\xE1rios\n"
                       "XX;D,       101, 1000.00,\nXX;D,       102, 500.00,\n"
                       "1,15/03/2024,0,2201,100.00,0,\n1,15/03/2024,1101,0,100.00,0,d\n"),
              "")
        << mensagens;
    const auto linhas12 = " 1, 31012024, 1101, 2201, 1500.00,12,\"Salarios\"\r\n"
                          "XX;D,       101, 1000.00,\r\nXX;D,       102, 500.00,\r\n";
    const std::string resto = " 1, 15032024, 0, 2201, 100.00,0,\r\n 1, 15032024, 1101, 0, 100.00,0,\"d\"\r\n";
    const std::vector<std::tuple<std::string, std::vector<std::pair<std::string, std::string>>, std::string>>
        casos{
            {"padrão", {}, linhas12 + resto},
            {"filial 5",
             {{"pCodigoEstabDestino", "5"}, {"pGerarLctoGer", "0"}, {"pChaveFinal", "1"}},
             " 5, 31012024, 1101, 2201, 1500.00,12,\"Salarios\"\r\n"},
            {"sem manter histórico",
             {{"pManterHistCtb", "0"}, {"pGerarLctoGer", "0"}, {"pChaveInicial", "3"}},
             " 1, 15032024, 1101, 0, 100.00, 0,\"" +
                 fw::ExcluiAcentos(fw::MontarHist(
                     con.ExecuteQuery("SELECT DESCRHISTCTB FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0")
                         ->Valor(0, 0)
                         .AsString(),
                     "d")) +
                 "\"\r\n"},
            {"complemento e documento vinculados",
             {{"pComplementoHist", "x' or '1'='1"}, {"pNumDocumento", "1' or '1'='1"}},
             ""},
            {"chave final antes da inicial",
             {{"pChaveInicial", "3"}, {"pChaveFinal", "2"}},
             "erro: A chave inicial não pode ser maior que a chave final!"},
            {"fora da pasta de dados",
             {{"pArquivoDestino", "/tmp/x.ctb"}},
             "erro: O caminho \"/tmp/x.ctb\" está fora da pasta de dados da instalação: informe um caminho "
             "dentro dela."},
            {"acima da pasta de dados",
             {{"pArquivoDestino", "../x.ctb"}},
             "erro: O caminho \"../x.ctb\" está fora da pasta de dados da instalação: informe um caminho "
             "dentro dela."},
            {"sem nome de arquivo",
             {{"pArquivoDestino", "saida/"}},
             "erro: Informe o caminho do arquivo seguido do nome e extensão!"},
            // The data folder named by its own name, as typed from the installation's folder.
            {"a pasta de dados pelo nome",
             {{"pArquivoDestino", pasta.Caminho().filename().string() + "/saida/lctos.ctb"}},
             linhas12 + resto},
        };
    for (const auto& [nome, extras, esperado] : casos) {
        SCOPED_TRACE(nome);
        std::filesystem::remove(pasta.Caminho() / "saida" / "lctos.ctb");
        EXPECT_EQ(ExportarFPA(sessao, pasta, extras), esperado);
    }
    // Round trip: the file imported again gives the same entries and cost-centre lines.
    const auto antes = Lctos();
    const auto gerAntes =
        con.ExecuteQuery("SELECT COUNT(*), SUM(VALORLCTOGER) FROM LCTOGER")->Valor(0, 1).AsString();
    ASSERT_EQ(ExportarFPA(sessao, pasta), linhas12 + resto);
    con.ExecuteDirect("DELETE FROM LCTOGER");
    con.ExecuteDirect("DELETE FROM LCTOCTB");
    ASSERT_EQ(Importar(linhas12 + resto), "") << mensagens;
    // The file is written without accents.
    std::vector<std::string> semAcentos;
    for (const auto& l : antes)
        semAcentos.push_back(fw::ExcluiAcentos(l));
    EXPECT_EQ(Lctos(), semAcentos);
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*), SUM(VALORLCTOGER) FROM LCTOGER")->Valor(0, 1).AsString(),
              gerAntes);
}

TEST_F(IntegracaoFPATest, ExportaPartidaSimplesEmLarguraFixa) {
    const std::string longo(130, 'h');
    ASSERT_EQ(Importar("1,31/01/2024,1101,2201,1500.00,12,Sal\xE1rios\n1,31/01/2024,0,2201,9.5,1," + longo +
                       "\n1,31/01/2024,1101,0,9.5,1,x\n"),
              "")
        << mensagens;
    const std::string nul(1, '\0');
    auto registro = [&](const char* empresa, const char* classif, char tipo, const char* hist,
                        std::string texto, const char* valor) {
        return nul + empresa + "  20240131  " + fw::PreencherDireita(classif, 18) + tipo + " " +
               fw::PreencherDireita(hist, 6) + fw::PreencherDireita(texto, 121) +
               fw::PreencherEsquerda(valor, 15) + nul + "\r\n";
    };
    const auto hist1 = fw::ExcluiAcentos(
        fw::MontarHist(con.ExecuteQuery("SELECT DESCRHISTCTB FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1")
                           ->Valor(0, 0)
                           .AsString(),
                       longo));
    const auto hist12 = fw::ExcluiAcentos(
        fw::MontarHist(con.ExecuteQuery("SELECT DESCRHISTCTB FROM HISTORICOCTB WHERE CODIGOHISTCTB = 12")
                           ->Valor(0, 0)
                           .AsString(),
                       "Salários"));
    const auto esperado = registro("    7", "1.01", 'D', "12", hist12, "1500.00") +
                          registro("    7", "2.01", 'C', "12", hist12, "1500.00") +
                          registro("    7", "2.01", 'C', "1", hist1.substr(0, 120), "9.50");
    EXPECT_EQ(ExportarFPA(sessao, pasta,
                          {{"pLayout", "1"},
                           {"pCodigoEmpresaDestino", "7"},
                           {"pTipoLancamento", "LN"},
                           {"pChaveFinal", "2"}}),
              esperado);
    EXPECT_EQ(ExportarFPA(sessao, pasta, {{"pLayout", "1"}, {"pTipoLancamento", "LS;LF"}}), "");
}

// One Logix line: key (company, system, period, segment, lot, number), account, date, value, history, side.
std::string LinhaLogixFPA(int numero, const char* conta, const char* data, const char* valor, char tipo) {
    return fmt::format("1|CON|202402|1|10|{}|{}|{}|{}|0|1|{}|N|0|N|ADMIN|1|0|0|0|0\n", numero, conta, data,
                       valor, tipo);
}

TEST_F(IntegracaoFPATest, ImportaLogixComHistoricosEContaAusente) {
    auto importar = [&](const std::string& lancamentos, const std::string& historicos) {
        ASSERT_EQ(ImportarLogix(lancamentos, historicos), "") << mensagens;
    };
    const std::string historicos = "1|CON|202402|1|10|1|1|Folha\n1|CON|202402|1|10|1|2|de\n\n"
                                   "1|CON|202402|1|10|1|3|fevereiro\n1|CON|202402|1|10|9|1|sem lançamento\n";
    // A thousands separator and an account the chart lacks are listed; nothing is posted.
    importar(LinhaLogixFPA(1, "1101", "100224", "1,500.00", 'D') +
                 LinhaLogixFPA(1, "9999", "10022024", "1500.00", 'C'),
             historicos);
    EXPECT_TRUE(Lctos().empty());
    EXPECT_NE(mensagens.find("Linha 1: Valor do lançamento inválido: 1,500.00"), std::string::npos)
        << mensagens;
    EXPECT_NE(mensagens.find("Linha 2: Conta contábil não cadastrada no plano da empresa: 9999"),
              std::string::npos)
        << mensagens;
    EXPECT_NE(mensagens.find("Operação Cancelada!"), std::string::npos) << mensagens;
    // Six- and eight-digit dates; the debit and credit lines of one entry; the texts on the first of them.
    importar(LinhaLogixFPA(1, "1101", "100224", "1500.00", 'D') +
                 LinhaLogixFPA(1, "2201", "10022024", "1500.00", 'C'),
             historicos);
    EXPECT_EQ(Lctos(), (std::vector<std::string>{"1 1101/ 1500.00 h1 [Folha de fevereiro] l",
                                                 "1 /2201 1500.00 h1 [] l"}))
        << mensagens;
    EXPECT_EQ(
        con.ExecuteQuery(
               "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOORIGLCTOCTB = 'IP' AND DATALCTOCTB = '2024-02-10'")
            ->Valor(0, 0)
            .AsInt(),
        2);
    // An unbalanced day cancels the run.
    con.ExecuteDirect("DELETE FROM LCTOCTB");
    importar(LinhaLogixFPA(1, "1101", "10/02/2024", "15.00", 'D') +
                 LinhaLogixFPA(1, "2201", "10/02/2024", "14.00", 'C'),
             "");
    EXPECT_TRUE(Lctos().empty());
    EXPECT_NE(mensagens.find("Existe uma diferença de 1,00 nos valores do dia 10/02/2024 !"),
              std::string::npos)
        << mensagens;
}

// A progress that presses the run's "Cancelar" when it shows the stage `etapa`.
class ProgressoQueCancelaNaEtapa : public fw::ProgressoMemoria {
public:
    ProgressoQueCancelaNaEtapa(std::string etapa, fw::TnDMPowerParam* const& processo)
        : etapa_(std::move(etapa)), processo_(processo) {}
    void Texto(std::string texto) override {
        if (texto == etapa_ && processo_) processo_->ExecutarAction("ActCancelarProcesso");
        ProgressoMemoria::Texto(std::move(texto));
    }

private:
    std::string etapa_;
    fw::TnDMPowerParam* const& processo_;
};

// 1,500 lines of one-sided entries in pairs, more than the reader's stretch between two looks at the cancel
// flag; with `recusada`, that line's value does not read.
std::string LancamentosLogixFPA(int recusada = 0) {
    std::string texto;
    for (int i = 1; i <= 1500; ++i)
        texto += LinhaLogixFPA((i + 1) / 2, i % 2 ? "1101" : "2201", "100224", i == recusada ? "x" : "10.00",
                               i % 2 ? 'D' : 'C');
    return texto;
}

TEST_F(IntegracaoFPATest, CancelarParaAImportacaoLogix) {
    const auto anterior = sessao.GetFabricaProgresso();
    const std::string historicos = "1|CON|202402|1|10|1|1|Folha\n";
    // Pressed while the entries are read, the run stops before line 1,200 (refused) is reached; pressed
    // while the histories are joined, it stops before the posting.
    const std::vector<std::tuple<std::string, std::string>> casos{
        {"Carrega Lançamentos Contábeis...", LancamentosLogixFPA(1200)},
        {"Junta Históricos e Lançamentos...", LancamentosLogixFPA()},
    };
    for (const auto& [etapa, lancamentos] : casos) {
        SCOPED_TRACE(etapa);
        sessao.SetFabricaProgresso(
            [&, etapa = etapa] { return std::make_unique<ProgressoQueCancelaNaEtapa>(etapa, processo); });
        EXPECT_EQ(ImportarLogix(lancamentos, historicos), fw::EnOperacaoCancelada().what());
        EXPECT_TRUE(Lctos().empty());
        EXPECT_NE(mensagens.find("Operação Cancelada!"), std::string::npos) << mensagens;
        EXPECT_EQ(mensagens.find("Linha 1200"), std::string::npos) << mensagens;
    }
    // Not pressed, the same file posts every line.
    sessao.SetFabricaProgresso(anterior);
    ASSERT_EQ(ImportarLogix(LancamentosLogixFPA(), historicos), "") << mensagens;
    EXPECT_EQ(Lctos().size(), 1500u);
}

// The lines of a MANAD file whose record types are among `tipos`, each ended by CR LF.
std::string RegistrosMANAD(const std::string& texto, const std::set<std::string>& tipos) {
    std::string r;
    for (const auto& linha : fw::StrToStrArray(texto, "\r\n"))
        if (tipos.count(linha.substr(0, linha.find('|')))) r += linha + "\r\n";
    return r;
}

// The history text of standard history 1 with `complemento`, as the entries of the MANAD tests carry it.
std::string HistoricoMANAD(fw::Conexao& con, const std::string& complemento) {
    return fw::MontarHist(con.ExecuteQuery("SELECT DESCRHISTCTB FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1")
                              ->Valor(0, 0)
                              .AsString(),
                          complemento);
}

// Companies 1 and 2 with group 1 an asset, group 2 a liability and the others result groups; company 1 has a
// revenue account 3101 and accountant 5 answering for it, and three months of entries: 1,500.00 on 31/01,
// 200.00 of revenue on 15/02 and 50.00 back on 10/03.
class ArquivoMagneticoTest : public IntegracaoFPATest {
protected:
    void SetUp() override {
        IntegracaoFPATest::SetUp();
        std::string colunas = "CODIGOEMPRESA", valores = ":e";
        for (int g = 1; g <= 9; ++g) {
            colunas += fmt::format(", TIPOGRUPO{0}, NATURGRUPO{0}", g);
            valores += fmt::format(", {}, {}", g <= 2 ? g : 3, g == 1 ? 1 : -1);
        }
        con.ExecuteDirect("DELETE FROM CFGPLANOESPEC");
        for (const int empresa : {1, 2})
            fw::ExecutarSQLDireto(
                con, fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores), {empresa});
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(1, 3, 1, '3', 'Receitas')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
            "(1, 3101, 2, '3.01', 'Vendas')");
        con.ExecuteDirect(
            "INSERT INTO CONTADOR (CODIGOCONT, NOMECONT, TIPOINSCR, INSCRFEDERAL, NUMEROREG, DDDFONE, "
            "NUMEROFONE, NUMEROFAX, EMAIL) VALUES (5, 'Ana Contadora', 1, '123.456.789-09', 'SP-1234/O', 0, "
            "32851400, 0, 'ana@exemplo.com.br')");
        con.ExecuteDirect("DELETE FROM CFGEMPRESAGEM");
        con.ExecuteDirect("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, CONTADORRESPCNPJ) VALUES (1, 5)");
        ASSERT_EQ(Importar("1,31/01/2024,1101,2201,1500.00,1,a\n1,15/02/2024,1101,3101,200.00,1,b\n"
                           "1,10/03/2024,2201,1101,50.00,1,c\n"),
                  "")
            << mensagens;
    }

    // Writes the file with `p`: company 1 from 01/02/2024 to 31/03/2024 into manad/PREVI.TXT, unless `itens`
    // say otherwise; answers its text in UTF-8, the run's messages in `mensagens`.
    std::string GerarMANAD(fw::TnDMPowerParam& p,
                           const std::vector<std::pair<std::string, std::string>>& itens) {
        std::vector<std::pair<std::string, std::string>> todos{{"pCodigoEmpresa", "1"},
                                                               {"pCodigoEstab", ""},
                                                               {"pDataInicial", "01/02/2024"},
                                                               {"pDataFinal", "31/03/2024"},
                                                               {"pArqDestino", "manad/PREVI.TXT"},
                                                               {"pIncluiChave", "0"},
                                                               {"pCodigoMunicipio", "3550308"}};
        todos.insert(todos.end(), itens.begin(), itens.end());
        for (const auto& [alias, valor] : todos)
            p.Param(alias).SetValue(valor);
        std::filesystem::remove(pasta.Caminho() / "manad" / "PREVI.TXT");
        p.Executar();
        mensagens = p.GetMsgTreeLista().ParaTexto();
        std::ifstream f(pasta.Caminho() / "manad" / "PREVI.TXT", std::ios::binary);
        return fw::Cp1252ParaUtf8(std::string{std::istreambuf_iterator<char>(f), {}});
    }
};

// The whole file of company 1, written by hand from the published layout; an entry of type "LS" or "LF" is
// listed but moves no balance.
TEST_F(ArquivoMagneticoTest, ArquivoDaEmpresaPeloLeiautePublicado) {
    auto dm = fw::CriarDMNovo("TVornDPGerarArqMagnetico");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    // The municipality is the IBGE table's seven-digit code, written as typed.
    for (const char* municipio : {"50308", "35503080", "355O308", ""})
        EXPECT_THROW(GerarMANAD(p, {{"pCodigoMunicipio", municipio}}), fw::EnParam) << municipio;
    const auto hist = [&](const char* complemento) { return HistoricoMANAD(con, complemento); };
    const std::string esperado =
        "0000|Exatta Assessoria "
        "Contábil|48082027000105||||SP||3550308||000000000|0|01022024|31032024|002|61|2|\r\n"
        "0001|0|\r\n"
        "0050|Ana Contadora||12345678909|||SP1234O|01022024|31032024||||||||32851400||ana@exemplo.com.br|\r\n"
        "0100|Vorn Contabilidade||01022024|31032024||||||\r\n"
        "0990|0005|\r\n"
        "I001|1|\r\n"
        "I005|G||\r\n"
        "I050|01022024|1|S|1|1||Conta|\r\n"
        "I050|01022024|1|A|2|11101|1|Conta|\r\n"
        "I050|01022024|2|S|1|2||Conta|\r\n"
        "I050|01022024|2|A|2|22201|2|Conta|\r\n"
        "I050|01022024|3|S|1|3||Receitas|\r\n"
        "I050|01022024|3|A|2|33101|3|Vendas|\r\n"
        "I150|11101|15022024|1500.00|D|200.00|0.00|1700.00|D|\r\n"
        "I150|33101|15022024|0.00|C|0.00|200.00|200.00|C|\r\n"
        "I200|15022024|11101||33101|200.00|D|||N|" +
        hist("b") +
        "|\r\n"
        "I200|15022024|33101||11101|200.00|C|||N|" +
        hist("b") +
        "|\r\n"
        "I200|10032024|22201||11101|50.00|D|||N|" +
        hist("c") +
        "|\r\n"
        "I200|10032024|11101||22201|50.00|C|||N|" +
        hist("c") +
        "|\r\n"
        "I250|31032024|33101|200.00|C|\r\n"
        "I990|16|\r\n"
        "9000|0|\r\n"
        "9900|0000|1|\r\n9900|0001|1|\r\n9900|0050|1|\r\n9900|0100|1|\r\n9900|0990|1|\r\n"
        "9900|I001|1|\r\n9900|I005|1|\r\n9900|I050|6|\r\n9900|I150|2|\r\n9900|I200|4|\r\n9900|I250|1|\r\n"
        "9990|13|\r\n";
    for (const char* tipo : {"LS", "LF"}) {
        SCOPED_TRACE(tipo);
        fw::ExecutarSQLDireto(con, "UPDATE LCTOCTB SET TIPOLANCAMENTO = :t WHERE VALORLCTOCTB = 50", {tipo});
        EXPECT_EQ(GerarMANAD(p, {}), esperado) << mensagens;
    }
}

// One instance of the process runs every case in turn, so each run starts from empty working data.
TEST_F(ArquivoMagneticoTest, CasosDoLeiaute) {
    const auto hist = [&](const char* complemento) { return HistoricoMANAD(con, complemento); };
    const std::vector<std::pair<std::string, std::string>> fevereiro{{"pDataFinal", "29/02/2024"}};
    const std::vector<std::pair<std::string, std::string>> empresa2Fevereiro{{"pCodigoEmpresa", "2"},
                                                                             {"pDataFinal", "29/02/2024"}};
    struct Caso {
        std::string nome;
        std::string preparo; // SQL run before the case
        std::vector<std::pair<std::string, std::string>> itens;
        std::set<std::string> tipos; // the records compared; every record when empty
        std::string esperado;
        std::string aviso; // a message the run must give
    };
    const std::vector<Caso> casos{
        {"empresa sem movimento: I990 conta I001, I005, I050 e ele mesmo",
         "",
         empresa2Fevereiro,
         {},
         "0000|Vale Verde Alimentos - "
         "Matriz|57587199000113||||SP||3550308||000000000|0|01022024|29022024|002|61|"
         "2|\r\n"
         "0001|0|\r\n"
         "0050|" +
             std::string(6, '|') + "01022024|29022024|" + std::string(10, '|') +
             "\r\n"
             "0100|Vorn Contabilidade||01022024|29022024||||||\r\n"
             "0990|0005|\r\n"
             "I001|1|\r\n"
             "I005|G||\r\n"
             "I050|01022024|1|S|1|1||Conta|\r\n"
             "I050|01022024|1|A|2|11101|1|Conta|\r\n"
             "I050|01022024|2|S|1|2||Conta|\r\n"
             "I050|01022024|2|A|2|22201|2|Conta|\r\n"
             "I990|7|\r\n"
             "9000|0|\r\n"
             "9900|0000|1|\r\n9900|0001|1|\r\n9900|0050|1|\r\n9900|0100|1|\r\n9900|0990|1|\r\n"
             "9900|I001|1|\r\n9900|I005|1|\r\n9900|I050|4|\r\n9900|I150|0|\r\n9900|I200|0|\r\n"
             "9900|I250|0|\r\n"
             "9990|13|\r\n",
         ""},
        // Accounts sharing a classification come in the order of their codes, on every database.
        {"contas com a mesma classificação",
         "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) SELECT 2, "
         "22299, 2, CLASSIFCONTA, 'Alfa' FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = 2201 UNION "
         "ALL "
         "SELECT 2, 22250, 2, CLASSIFCONTA, 'Zeta' FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND CONTACTB = "
         "2201",
         empresa2Fevereiro,
         {"I050"},
         "I050|01022024|1|S|1|1||Conta|\r\n"
         "I050|01022024|1|A|2|11101|1|Conta|\r\n"
         "I050|01022024|2|S|1|2||Conta|\r\n"
         "I050|01022024|2|A|2|22201|2|Conta|\r\n"
         "I050|01022024|2|A|2|222250|2|Zeta|\r\n"
         "I050|01022024|2|A|2|222299|2|Alfa|\r\n",
         ""},
        // Each balance date opens from the previous one's closing; a later period from the earlier one's.
        {"fevereiro e março num arquivo",
         "",
         {},
         {"I150", "I250"},
         "I150|11101|15022024|1500.00|D|200.00|0.00|1700.00|D|\r\n"
         "I150|33101|15022024|0.00|C|0.00|200.00|200.00|C|\r\n"
         "I150|11101|10032024|1700.00|D|0.00|50.00|1650.00|D|\r\n"
         "I150|22201|10032024|1500.00|C|50.00|0.00|1450.00|C|\r\n"
         "I250|31032024|33101|200.00|C|\r\n",
         ""},
        {"fevereiro",
         "",
         fevereiro,
         {"I150", "I250"},
         "I150|11101|15022024|1500.00|D|200.00|0.00|1700.00|D|\r\n"
         "I150|33101|15022024|0.00|C|0.00|200.00|200.00|C|\r\n"
         "I250|29022024|33101|200.00|C|\r\n",
         ""},
        {"março abre do fechamento de fevereiro",
         "",
         {{"pDataInicial", "01/03/2024"}},
         {"I150", "I250"},
         "I150|11101|10032024|1700.00|D|0.00|50.00|1650.00|D|\r\n"
         "I150|22201|10032024|1500.00|C|50.00|0.00|1450.00|C|\r\n",
         ""},
        {"encerramento de origem ZZ e a chave incluída",
         "UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'ZZ' WHERE VALORLCTOCTB = 50",
         {{"pIncluiChave", "1"}},
         {"I200"},
         "I200|15022024|11101||33101|200.00|D||2|N|" + hist("b") +
             "|\r\n"
             "I200|15022024|33101||11101|200.00|C||2|N|" +
             hist("b") +
             "|\r\n"
             "I200|10032024|22201||11101|50.00|D||3|E|" +
             hist("c") +
             "|\r\n"
             "I200|10032024|11101||22201|50.00|C||3|E|" +
             hist("c") + "|\r\n",
         ""},
        {"telefone com DDD e fax sem DDD",
         "UPDATE CONTADOR SET DDDFONE = 11, NUMEROFONE = 32851400, DDDFAX = 0, NUMEROFAX = 32851401",
         {},
         {"0050"},
         "0050|Ana Contadora||12345678909|||SP1234O|01022024|31032024||||||||1132851400|32851401|"
         "ana@exemplo.com.br|\r\n",
         ""},
        {"telefone zero com DDD e fax com DDD",
         "UPDATE CONTADOR SET DDDFONE = 11, NUMEROFONE = 0, DDDFAX = 11, NUMEROFAX = 32851401",
         {},
         {"0050"},
         "0050|Ana Contadora||12345678909|||SP1234O|01022024|31032024|||||||||1132851401|"
         "ana@exemplo.com.br|\r\n",
         ""},
        {"empresa sem o estabelecimento 1",
         "DELETE FROM ESTAB WHERE CODIGOEMPRESA = 2 AND CODIGOESTAB = 1",
         empresa2Fevereiro,
         {"0000"},
         "0000|Vale Verde Alimentos - Ribeirão "
         "Preto|57587199000202||||SP||3550308||000000000|0|01022024|29022024|002|61|2|\r\n",
         "A empresa não tem o estabelecimento 1: o arquivo identifica o estabelecimento 2."},
    };
    auto dm = fw::CriarDMNovo("TVornDPGerarArqMagnetico");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.preparo.empty()) con.ExecuteDirect(c.preparo);
        const auto texto = GerarMANAD(p, c.itens);
        EXPECT_EQ(c.tipos.empty() ? texto : RegistrosMANAD(texto, c.tipos), c.esperado) << mensagens;
        if (!c.aviso.empty()) EXPECT_NE(mensagens.find(c.aviso), std::string::npos) << mensagens;
        if (c.aviso.empty()) EXPECT_EQ(mensagens.find("estabelecimento 1"), std::string::npos) << mensagens;
    }
}

// The browser's road: the menu offers the file import, not the job variant of the same caption; a panel is
// checked while its file item still holds the id of the file the browser sent (the run gets its path); the
// MANAD file asks for no path.
TEST_F(IntegracaoFPATest, NavegadorArquivoEnviadoEMANADSemCaminho) {
    std::function<bool(const fw::NoMenu&, const std::string&)> contem = [&contem](const fw::NoMenu& no,
                                                                                  const std::string& nome) {
        return std::any_of(no.acoes.begin(), no.acoes.end(),
                           [&nome](const auto& a) { return a.nome == nome; }) ||
               std::any_of(no.filhos.begin(), no.filhos.end(),
                           [&](const auto& f) { return contem(f, nome); });
    };
    for (const auto& menu : {fw::MontarMenuUnido({1}), fw::MontarMenuWeb({1})}) {
        EXPECT_TRUE(contem(menu, "actTVornDPIntegracaoFPA"));
        EXPECT_FALSE(contem(menu, "actTVornDPIntegracaoFPABrevo"));
    }
    fw::PtrDM dm;
    const auto validar = [&dm](const char* classe,
                               const std::vector<std::pair<std::string, std::string>>& textos) -> auto& {
        dm = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(textos);
        p.Validar();
        return p;
    };
    const std::vector<std::pair<std::string, std::string>> fpa{{"pArquivo", "a1b2c3d4"},
                                                               {"pFormatoArquivo", "1"},
                                                               {"pCodigoEmpresa", "1"},
                                                               {"pCodigoOrigLctoCtb", "FP"}};
    const std::vector<std::pair<std::string, std::string>> manad{{"pCodigoEmpresa", "1"},
                                                                 {"pDataInicial", "01/02/2024"},
                                                                 {"pDataFinal", "29/02/2024"},
                                                                 {"pCodigoMunicipio", "3550308"}};
    // On the desktop a file that is not there is refused, and the path is asked.
    EXPECT_THROW(validar("TVornDPIntegracaoFPA", fpa), fw::EnParam);
    EXPECT_TRUE(validar("TVornDPGerarArqMagnetico", manad).Param("pArqDestino").Visivel());
    sessao.SetModo(fw::ModoExecucao::Web);
    EXPECT_NO_THROW(validar("TVornDPIntegracaoFPA", fpa));
    auto& magnetico = validar("TVornDPGerarArqMagnetico", manad);
    EXPECT_FALSE(magnetico.Param("pArqDestino").Visivel());
    EXPECT_FALSE(magnetico.Param("pArqDestino").Requerido());
    // A path outside the data folder is refused on every road.
    auto fora = fpa;
    fora[0].second = "../fora.fpa";
    EXPECT_THROW(validar("TVornDPIntegracaoFPA", fora), fw::EnParam);
    sessao.SetModo(fw::ModoExecucao::Desktop);
}

} // namespace
} // namespace vorn::integracao
