// The ledger over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL), created by class name and run
// by alias as its callers do. Entries go into LCTOCTB and the triggers keep the stored balances the previous
// balance is read from.
//
// Company 1, natures: group 1 debit, 2 and 3 credit; fiscal year from 01/01/2024.
// Chart: 1 "1" S, 10 "1.1.01" Caixa, 11 "1.1.02" Banco (clients), 2 "2" S, 21 "2.1.01" Fornecedores,
// 31 "3.1.01" Receita (suppliers).
// Entries (key date debit credit value):
//   1 20/12/2023 10 31 100    2 05/01/2024 10 21 50    3 05/01/2024 21 10 30    4 10/01/2024 11 10 20
//   6 05/01/2024 10 21 5      7 20/01/2024 10 11 20    5 01/02/2024 10 31 10
// So in January Caixa starts at 100D and ends at 125D, Banco moves 20 both ways and ends at 0, Fornecedores
// ends at 25C and Receita has 100C and no movement.

#include "entry_views/ledger_processes/ExportacaoRazaoCtb.h"
#include "entry_views/ledger_processes/VornDPConsultaContaCtb_U.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Formato.h"
#include "framework/base/Zip.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/TnJob.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using Textos = std::vector<std::string>;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// One entry line as the test reads it: key, value text and running balance text.
struct LadoRazaoTeste {
    std::string chave;
    std::string valor;
    std::string saldo;
    friend bool operator==(const LadoRazaoTeste&, const LadoRazaoTeste&) = default;
    friend std::ostream& operator<<(std::ostream& os, const LadoRazaoTeste& l) {
        return os << "{" << l.chave << " " << l.valor << " " << l.saldo << "}";
    }
};

// The user's temporary folder of one test, so that tests run side by side never empty each other's export
// folder.
class DirTempUsuarioConsultaContaCtb {
public:
    DirTempUsuarioConsultaContaCtb() { fw::DefinirDirTempUsuario(pasta_.Caminho()); }
    ~DirTempUsuarioConsultaContaCtb() { fw::DefinirDirTempUsuario({}); }
    DirTempUsuarioConsultaContaCtb(const DirTempUsuarioConsultaContaCtb&) = delete;
    DirTempUsuarioConsultaContaCtb& operator=(const DirTempUsuarioConsultaContaCtb&) = delete;
    const std::filesystem::path& Caminho() const { return pasta_.Caminho(); }

private:
    fw::teste::PastaTemporaria pasta_;
};

class ConsultaContaCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB, INSCRFEDERAL) VALUES (1, 1, "
              "'Matriz', "
              "'12.345.678/0001-90')",
              "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CLASSIFCLIENTE, CLASSIFFORNEC) VALUES "
              "(1, "
              "'Padrão', '1.1.02', '3.1.01')",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALEXERC) VALUES (1, 1, "
              "'2024-01-01')",
              "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3) VALUES (1, "
              "1, -1, "
              "-1)",
              "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'MARIA SILVA')",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Pagamento \"NF\"')",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (2, 'Baixa')"})
            con.ExecuteDirect(sql);
        Conta(1, "1", 1, "Ativo");
        Conta(10, "1.1.01", 2, "Caixa");
        Conta(11, "1.1.02", 2, "Banco");
        Conta(2, "2", 1, "Passivo");
        Conta(21, "2.1.01", 2, "Fornecedores");
        Conta(31, "3.1.01", 2, "Receita");
        Lcto(1, "2023-12-20", 10, 31, "100", 2, "");
        Lcto(2, "2024-01-05", 10, 21, "50", 1, "nf 1");
        Lcto(3, "2024-01-05", 21, 10, "30", 2, "pagto");
        Lcto(4, "2024-01-10", 11, 10, "20", 2, "");
        Lcto(6, "2024-01-05", 10, 21, "5", 2, "");
        Lcto(7, "2024-01-20", 10, 11, "20", 2, "");
        Lcto(5, "2024-02-01", 10, 31, "10", 2, "");
    }

    void Conta(int conta, const char* classif, int tipo, const char* descr) {
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
            "TIPOCONTROLECONTABIL) VALUES (1, :pConta, :pClassif, :pTipo, :pDescr, 'LN')",
            {conta, classif, tipo, descr});
    }

    void Lcto(int chave, const char* data, int deb, int cred, const char* valor, int hist,
              const char* complemento) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST, "
            "CODIGOUSUARIO) VALUES (1, :pChave, 1, :pData, :pDeb, :pCred, :pValor, 'LN', 'CB', :pHist, "
            ":pCompl, 7)",
            {chave, fw::Data::Parse(data), deb, cred, fw::Decimal::Parse(valor), hist,
             std::string(complemento)});
    }

    TVornDPConsultaContaCtb& Razao(const Parametros& extra = {}) {
        // A fresh instance each time, so no value is left from an earlier run.
        auto& dp = dynamic_cast<TVornDPConsultaContaCtb&>(
            fw::CriarDM("TVornDPConsultaContaCtb", nullptr, std::to_string(++instancias)));
        Parametros ps{{"pCodigoEmpresa", "1"}, {"pDataInicial", "2024-01-01"}, {"pDataFinal", "2024-01-31"}};
        ps.insert(ps.end(), extra.begin(), extra.end());
        dp.AplicarTextos(ps);
        return dp;
    }

    fw::TnClientDataSet& Executar(TVornDPConsultaContaCtb& dp) {
        dp.Executar();
        return dp.Componente<fw::TnClientDataSet>("nClientDataSet");
    }

    // The entry lines of one account, in the order listed.
    static std::vector<LadoRazaoTeste> Lados(fw::TnClientDataSet& ds, std::int64_t conta) {
        std::vector<LadoRazaoTeste> lados;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CONTROLASTYLE").AsInteger() == 1 &&
                ds.FieldByName("CONTACTB").AsInt64() == conta)
                lados.push_back({ds.FieldByName("CHAVELCTOCTB").AsString(),
                                 ds.FieldByName("VALORLCTOCTB").AsString(),
                                 ds.FieldByName("VALORSALDOCTB").AsString()});
        return lados;
    }

    // The accounts that have lines, in order of appearance.
    static Textos Contas(fw::TnClientDataSet& ds) {
        Textos contas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto c = ds.FieldByName("CONTACTB").AsString();
            if (!c.empty() && (contas.empty() || contas.back() != c)) contas.push_back(c);
        }
        return contas;
    }

    static Textos Coluna(fw::TnClientDataSet& ds, const char* campo) {
        Textos t;
        for (ds.First(); !ds.Eof(); ds.Next())
            t.push_back(ds.FieldByName(campo).AsString());
        return t;
    }

    // The CSV the dataset's lines give, cell by cell from each field's CSV text, for comparing with a
    // streamed file.
    static std::string CsvDoDataSet(fw::TnClientDataSet& ds, int tipoConsulta) {
        std::string texto;
        for (const auto& c : ArquivoCsvRazaoCtb::Colunas(tipoConsulta))
            texto += "\"" + ds.FieldByName(c).DisplayLabel() + "\";";
        texto += "\r\n";
        for (ds.First(); !ds.Eof(); ds.Next()) {
            for (const auto& c : ArquivoCsvRazaoCtb::Colunas(tipoConsulta)) {
                auto& f = ds.FieldByName(c);
                auto celula = fw::TextoCampoCsv(f);
                std::erase(celula, '"');
                texto += "\"" + celula + "\";";
            }
            texto += "\r\n";
        }
        return texto;
    }

    static std::string Ler(const std::filesystem::path& arquivo) {
        std::ifstream f(arquivo, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    DirTempUsuarioConsultaContaCtb dirTempUsuario;
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    int instancias = 0;
};

TEST_F(ConsultaContaCtbTest, LinhasDeUmaContaComSaldoAnteriorESaldoCorrente) {
    auto& ds = Executar(Razao({{"pContaCtb", "10"}}));
    ASSERT_EQ(ds.RecordCount(), 7);
    ds.First();
    EXPECT_EQ(ds.FieldByName("CONTROLASTYLE").AsInteger(), 2);
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), "Conta: 10 - 1.1.01   Caixa");
    EXPECT_TRUE(ds.FieldByName("CONTACTB").IsNull());
    ds.Next();
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), "Saldo anterior...");
    EXPECT_EQ(ds.FieldByName("DATALCTOCTB").AsData(), fw::Data(2023, 12, 31));
    EXPECT_EQ(ds.FieldByName("VALORSALDOCTB").AsString(), "100,00D");
    EXPECT_EQ(ds.FieldByName("VALORSALDODEB").AsString(), "100,00D");
    EXPECT_EQ(ds.FieldByName("VALORSALDOANT").AsDecimal(), fw::Decimal(100));
    ds.Next();
    EXPECT_EQ(ds.FieldByName("CHAVELCTOCTB").AsInt64(), 2);
    EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), "Pagamento \"NF\" nf 1");
    EXPECT_EQ(ds.FieldByName("CONTRAPARTIDA").AsInt64(), 21);
    EXPECT_EQ(ds.FieldByName("DESCRCONTACONTRAPARTIDA").AsString(), "Fornecedores");
    EXPECT_EQ(ds.FieldByName("VALORLCTODEB").AsDecimal(), fw::Decimal(50));
    EXPECT_TRUE(ds.FieldByName("VALORLCTOCRED").IsNull());
    EXPECT_EQ(ds.FieldByName("NATURCONTA").AsString(), "D");
    EXPECT_EQ(ds.FieldByName("APELIDOESTAB").AsString(), "Matriz");
    EXPECT_EQ(ds.FieldByName("NOMEUSUARIO").AsString(), "Maria Silva");
    EXPECT_EQ(ds.FieldByName("CODIGOORIGLCTOCTB").AsString(), "CB");
    EXPECT_EQ(ds.FieldByName("ORIGEMLCTO").AsString(), "D");
}

// Within a date, order 1 lists the sides on the account's own nature first; 2 follows the keys; 3 is order
// 1 reversed, latest date first; 4 goes by value.
TEST_F(ConsultaContaCtbTest, OrdensDosLancamentos) {
    struct Caso {
        const char* ordem;
        std::vector<LadoRazaoTeste> caixa;
    };
    const std::vector<Caso> casos{
        {"1",
         {{"2", "50,00D", "150,00D"},
          {"6", "5,00D", "155,00D"},
          {"3", "30,00C", "125,00D"},
          {"4", "20,00C", "105,00D"},
          {"7", "20,00D", "125,00D"}}},
        {"2",
         {{"2", "50,00D", "150,00D"},
          {"3", "30,00C", "120,00D"},
          {"6", "5,00D", "125,00D"},
          {"4", "20,00C", "105,00D"},
          {"7", "20,00D", "125,00D"}}},
        {"3",
         {{"7", "20,00D", "120,00D"},
          {"4", "20,00C", "100,00D"},
          {"3", "30,00C", "70,00D"},
          {"6", "5,00D", "75,00D"},
          {"2", "50,00D", "125,00D"}}},
        {"4",
         {{"6", "5,00D", "105,00D"},
          {"4", "20,00C", "85,00D"},
          {"7", "20,00D", "105,00D"},
          {"3", "30,00C", "75,00D"},
          {"2", "50,00D", "125,00D"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ordem);
        auto& ds = Executar(Razao({{"pOrdem", caso.ordem}}));
        EXPECT_EQ(Lados(ds, 10), caso.caixa);
        // A credit-nature account: credits first in order 1, and the balance carries the C suffix.
        if (std::string(caso.ordem) == "1") {
            EXPECT_EQ(Lados(ds, 21),
                      (std::vector<LadoRazaoTeste>{
                          {"2", "50,00C", "50,00C"}, {"6", "5,00C", "55,00C"}, {"3", "30,00D", "25,00C"}}));
        }
        EXPECT_EQ(Contas(ds), (Textos{"10", "11", "21"}));
    }
}

// Clients are "1.1.02" (Banco: movement, ends at zero), suppliers "3.1.01" (Receita: balance, no movement);
// accounts without movement are asked for.
TEST_F(ConsultaContaCtbTest, ModosDeOcultarClienteFornecedor) {
    const std::vector<std::pair<const char*, Textos>> casos{
        {"0", {"10", "11", "21", "31"}},
        {"1", {"10", "11", "21"}},
        {"2", {"10", "21", "31"}},
        {"3", {"10", "21"}},
    };
    for (const auto& [modo, contas] : casos) {
        SCOPED_TRACE(modo);
        auto& ds = Executar(Razao({{"pOcultarClienteFornecedor", modo}, {"pContasSemMov", "1"}}));
        EXPECT_EQ(Contas(ds), contas);
    }
}

TEST_F(ConsultaContaCtbTest, FiltrosDeLadoEComplemento) {
    struct Caso {
        Parametros ps;
        std::vector<LadoRazaoTeste> caixa;
        Textos contas;
    };
    const std::vector<Caso> casos{
        // Only credits: the previous balance of a debit account does not count.
        {{{"pListarDebCred", "C"}},
         {{"3", "30,00C", "30,00C"}, {"4", "20,00C", "50,00C"}},
         {"10", "11", "21"}},
        {{{"pComplementoHist", "PAGTO"}}, {{"3", "30,00C", "70,00D"}}, {"10", "21"}},
        {{{"pValorMin", "20"}, {"pValorMax", "30"}},
         {{"3", "30,00C", "70,00D"}, {"4", "20,00C", "50,00D"}, {"7", "20,00D", "70,00D"}},
         {"10", "11", "21"}},
        // A synthetic account brings its analytic accounts.
        {{{"pContaCtb", "2"}}, {}, {"21"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ps.front().first);
        auto& ds = Executar(Razao(caso.ps));
        EXPECT_EQ(Lados(ds, 10), caso.caixa);
        EXPECT_EQ(Contas(ds), caso.contas);
    }
}

// The start moved to the fiscal year's first day moves the entries with it: the entry before it is in the
// previous balance and not listed again.
TEST_F(ConsultaContaCtbTest, InicioMovidoParaOExercicioNaoContaDuasVezes) {
    auto& dp = Razao({{"pContaCtb", "10"}, {"pDataInicial", "2023-12-01"}});
    auto& ds = Executar(dp);
    EXPECT_EQ(dp.Parametros().DataInicial, fw::Data(2024, 1, 1));
    EXPECT_EQ(Coluna(ds, "VALORSALDOCTB")[1], "100,00D");
    EXPECT_EQ(Lados(ds, 10).size(), 5u);
    EXPECT_EQ(Lados(ds, 10).back().saldo, "125,00D");

    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = NULL");
    auto& ds2 = Executar(Razao({{"pContaCtb", "10"}, {"pDataInicial", "2023-12-01"}}));
    EXPECT_EQ(Coluna(ds2, "VALORSALDOCTB")[1], "0,00D");
    EXPECT_EQ(Lados(ds2, 10).front(), (LadoRazaoTeste{"1", "100,00D", "100,00D"}));
    EXPECT_EQ(Lados(ds2, 10).back().saldo, "125,00D");
}

// The user's entry filter leaves out its origins' entries inside its dates: from the listing and from the
// previous balance, so the running balance counts neither. An entry without an origin is never filtered.
TEST_F(ConsultaContaCtbTest, FiltroAtivoDoUsuario) {
    con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'FP' WHERE CHAVELCTOCTB IN (1, 6)");
    con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = NULL WHERE CHAVELCTOCTB = 7");
    struct Caso {
        const char* nome;
        const char* inicio;
        const char* fim;
        const char* origens;
        std::string saldoAnterior;
        Textos chaves;
        std::string saldoFinal;
        bool aviso;
    };
    const Caso casos[] = {
        {"origem no período",
         "2023-12-01",
         "2024-01-31",
         "FP;ZZ",
         "0,00D",
         {"2", "3", "4", "7"},
         "20,00D",
         true},
        {"janela depois do período",
         "2024-02-01",
         "2024-02-28",
         "FP",
         "100,00D",
         {"2", "6", "3", "4", "7"},
         "125,00D",
         true},
        {"só o lançamento anterior",
         "2023-12-01",
         "2023-12-31",
         "FP",
         "0,00D",
         {"2", "6", "3", "4", "7"},
         "25,00D",
         true},
        {"sem origens",
         "2023-12-01",
         "2024-01-31",
         " ",
         "100,00D",
         {"2", "6", "3", "4", "7"},
         "125,00D",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& globais = sessao.GetGlobais();
        globais.Gravar("gFiltroLctoCtbDataInicial", c.inicio);
        globais.Gravar("gFiltroLctoCtbDataFinal", c.fim);
        globais.Gravar("gFiltroLctoCtb", c.origens);
        auto& dp = Razao({{"pContaCtb", "10"}});
        auto& ds = Executar(dp);
        EXPECT_EQ(Coluna(ds, "VALORSALDOCTB")[1], c.saldoAnterior);
        const auto lados = Lados(ds, 10);
        Textos chaves;
        for (const auto& l : lados)
            chaves.push_back(l.chave);
        EXPECT_EQ(chaves, c.chaves);
        ASSERT_FALSE(lados.empty());
        EXPECT_EQ(lados.back().saldo, c.saldoFinal);
        EXPECT_EQ(dp.UltimaExecucao().filtroOrigemAtivo, c.aviso);
    }

    // The panel's origin filter, without the user's, keeps the entry without an origin too.
    for (const char* global : {"gFiltroLctoCtbDataInicial", "gFiltroLctoCtbDataFinal", "gFiltroLctoCtb"})
        sessao.GetGlobais().Gravar(global, " ");
    Textos chaves;
    for (const auto& l : Lados(Executar(Razao({{"pContaCtb", "10"}, {"pFiltroOrigemLcto", "FP"}})), 10))
        chaves.push_back(l.chave);
    EXPECT_EQ(chaves, (Textos{"2", "3", "4", "7"}));
}

TEST_F(ConsultaContaCtbTest, DatasInvalidas) {
    const std::vector<std::tuple<Parametros, std::string, std::string>> casos{
        {{{"pDataInicial", ""}}, "pDataInicial", "Informe"},
        {{{"pDataInicial", "2024-02-01"}}, "pDataInicial", "Data inicial maior que data final!"},
    };
    for (const auto& [ps, item, texto] : casos) {
        auto& dp = Razao(ps);
        try {
            dp.Executar();
            ADD_FAILURE() << item;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), item);
            EXPECT_NE(std::string(e.what()).find(texto), std::string::npos) << e.what();
        }
    }
}

TEST_F(ConsultaContaCtbTest, CsvDaContaByteAByte) {
    auto& dp = Razao({{"pContaCtb", "10"}, {"pOrdem", "2"}});
    const auto arquivo = dp.ExportarDadosCSV();
    EXPECT_EQ(arquivo.filename().string().substr(0, 30), "ConsultaContaCtb12345678000190");
    const std::string esperado =
        "\"Data\";\"Chave\";\"Histórico\";\"Contrapartida\";\"Descrição\";\"Valor\";\"Participante\";"
        "\"Saldo\";"
        "\"Filial\";\"Usuário\";\"Origem\";\r\n"
        "\"\";\"\";\"Conta: 10 - 1.1.01   Caixa\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\r\n"
        "\"31/12/2023\";\"\";\"Saldo anterior...\";\"\";\"\";\"\";\"\";\"100,00D\";\"\";\"\";\"\";\r\n"
        "\"05/01/2024\";\"2\";\"Pagamento NF nf "
        "1\";\"21\";\"Fornecedores\";\"50,00D\";\"\";\"150,00D\";\"Matriz\";"
        "\"Maria Silva\";\"CB\";\r\n"
        "\"05/01/2024\";\"3\";\"Baixa pagto\";\"21\";\"Fornecedores\";\"30,00C\";\"\";\"120,00D\";\"Matriz\";"
        "\"Maria Silva\";\"CB\";\r\n"
        "\"05/01/"
        "2024\";\"6\";\"Baixa\";\"21\";\"Fornecedores\";\"5,00D\";\"\";\"125,00D\";\"Matriz\";\"Maria "
        "Silva\";\"CB\";\r\n"
        "\"10/01/2024\";\"4\";\"Baixa\";\"11\";\"Banco\";\"20,00C\";\"\";\"105,00D\";\"Matriz\";\"Maria "
        "Silva\";\"CB\";\r\n"
        "\"20/01/2024\";\"7\";\"Baixa\";\"11\";\"Banco\";\"20,00D\";\"\";\"125,00D\";\"Matriz\";\"Maria "
        "Silva\";\"CB\";\r\n";
    EXPECT_EQ(Ler(arquivo), esperado);
    EXPECT_TRUE(dp.ControleMensagem().ParaTexto().find("Número de registros exportados: 7") !=
                std::string::npos)
        << dp.ControleMensagem().ParaTexto();
}

// The debit and credit columns hold two places on both databases, whatever scale the amount was read with.
TEST_F(ConsultaContaCtbTest, CsvDebitoECreditoComDuasCasas) {
    auto& dp = Razao({{"pContaCtb", "10"}, {"pOrdem", "2"}, {"pTipoConsulta", "1"}});
    const auto csv = Ler(dp.ExportarDadosCSV());
    for (const char* celula : {"\"Fornecedores\";\"50,00\";\"\";", "\"Fornecedores\";\"\";\"30,00\";",
                               "\"Banco\";\"\";\"20,00\";", "\"Fornecedores\";\"5,00\";\"\";"})
        EXPECT_NE(csv.find(celula), std::string::npos) << celula << "\n" << csv;
}

// The streamed file holds exactly what the result's fields give, in both query types and with the
// previous balances totalised in one line.
TEST_F(ConsultaContaCtbTest, CsvIgualAoResultado) {
    const std::vector<Parametros> casos{
        {{"pTipoConsulta", "0"}},
        {{"pTipoConsulta", "1"}},
        {{"pTotalizarSaldoAnterior", "1"}, {"pContasSemMov", "1"}},
    };
    for (const auto& ps : casos) {
        SCOPED_TRACE(ps.front().first + "=" + ps.front().second);
        auto& dp = Razao(ps);
        auto& ds = Executar(dp);
        const int tipo = dp.Parametros().TipoConsulta;
        EXPECT_EQ(ArquivoCsvRazaoCtb::Colunas(tipo).size(), tipo == 1 ? 12u : 11u);
        // The export runs apart: the lines on screen stay.
        const auto arquivo = dp.ExportarDadosCSV();
        EXPECT_EQ(Ler(arquivo), CsvDoDataSet(ds, tipo));
    }
}

// A text a user typed (a history, an account's or participant's description) opens as text in a
// spreadsheet, never as a formula; amounts stay numbers.
TEST(ArquivoCsvRazaoCtbCelulas, FormulaViraTextoENumeroContinuaNumero) {
    LinhaRazaoCtb linha;
    linha.Historico = "=1+1";
    linha.DescrContaContraPartida = "@SOMA(A1)";
    linha.ValorLctoDeb = fw::Decimal::Parse("-1250.35");
    linha.ValorLctoCred = fw::Decimal(300);
    linha.DescrPart = "+55 11 9999";
    linha.ValorSaldoCtb = "-950,35";
    linha.ApelidoEstab = "-2+3";
    linha.NomeUsuario = "\tcmd";
    EXPECT_EQ(ArquivoCsvRazaoCtb::LinhaCsv(linha, 1),
              "\"\";\"\";\"'=1+1\";\"\";\"'@SOMA(A1)\";\"-1250,35\";\"300,00\";\"'+55 11 9999\";\"-950,35\";"
              "\"'-2+3\";\"'\tcmd\";\"\";");
}

TEST_F(ConsultaContaCtbTest, SaldoAnteriorTotalizadoNumaLinha) {
    auto& ds = Executar(Razao({{"pTotalizarSaldoAnterior", "1"}, {"pContasSemMov", "1"}}));
    int anteriores = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("HISTORICO").AsString() == "Saldo anterior...") {
            ++anteriores;
            // Caixa 100D and Receita 100C (a credit account: its balance is positive on its nature).
            EXPECT_EQ(ds.FieldByName("VALORSALDOANT").AsDecimal(), fw::Decimal(200));
            EXPECT_EQ(ds.FieldByName("VALORSALDODEB").AsString(), "100,00D");
            EXPECT_EQ(ds.FieldByName("VALORSALDOCRED").AsString(), "100,00C");
            EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 31);
        }
    EXPECT_EQ(anteriores, 1);
}

// Past the size limit the lines go to numbered files packed into one zip, and the result is left empty;
// a report keeps them all. The CSV export streams every line whatever the limit.
TEST_F(ConsultaContaCtbTest, AcimaDoLimiteArquivosCompactados) {
    auto& dp = Razao();
    dp.SetLimiteLinhas(5);
    auto& ds = Executar(dp);
    EXPECT_EQ(ds.RecordCount(), 0);
    const auto texto = dp.ControleMensagem().ParaTexto();
    const auto pos = texto.find("Arquivos gerados em ");
    ASSERT_NE(pos, std::string::npos) << texto;
    const std::filesystem::path pasta = texto.substr(pos + 20, texto.find('\n', pos) - pos - 20);
    EXPECT_NE(texto.find("Número de registros exportados: 16"), std::string::npos) << texto;
    Textos arquivos;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        arquivos.push_back(e.path().filename().string());
    EXPECT_EQ(arquivos, Textos{"Razao_Contas_Contabeis.zip"});
    EXPECT_EQ(
        fw::ListarMembros(pasta / "Razao_Contas_Contabeis.zip"),
        (Textos{"exportacao_0001.csv", "exportacao_0002.csv", "exportacao_0003.csv", "exportacao_0004.csv"}));

    const auto csv = Ler(dp.ExportarDadosCSV());
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 17);

    auto& relatorio = Razao({{"pEstaImprimindoRelatorio", "1"}});
    relatorio.SetLimiteLinhas(5);
    // No headers for a report: 16 lines less the three accounts' headers.
    EXPECT_EQ(Executar(relatorio).RecordCount(), 13);
}

// In the browser the ledger ends with its own "Total" line, debit and credit in their columns, which the
// web grid shows; the grid does not add a totals row of its own, which would count that line again.
TEST_F(ConsultaContaCtbTest, LinhaTotalNaWeb) {
    struct Caso {
        Parametros ps;
        const char* debito;
        const char* credito;
    };
    const std::vector<Caso> casos{
        // Caixa: debits 50 + 5 + 20, credits 30 + 20; the previous balance is no movement.
        {{{"pContaCtb", "10"}}, "75.00", "50.00"},
        // Every account: each entry once on each side.
        {{}, "125.00", "125.00"},
        {{{"pListarDebCred", "C"}}, "0.00", "125.00"},
    };
    sessao.SetModo(fw::ModoExecucao::Web);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.ps.empty() ? "todas" : caso.ps.front().second);
        auto& dp = Razao(caso.ps);
        auto& ds = Executar(dp);
        ds.Last();
        EXPECT_EQ(ds.FieldByName("HISTORICO").AsString(), "Total");
        EXPECT_EQ(ds.FieldByName("DESCRCONTA").AsString(), "Total");
        EXPECT_EQ(ds.FieldByName("VALORLCTODEB").AsDecimal().ToString(), caso.debito);
        EXPECT_EQ(ds.FieldByName("VALORLCTOCRED").AsDecimal().ToString(), caso.credito);
        EXPECT_TRUE(ds.FieldByName("DATALCTOCTB").IsNull());
        for (const char* campo : {"VALORLCTODEB", "VALORLCTOCRED"})
            EXPECT_TRUE(ds.FieldByName(campo).Visible()) << campo;
        ASSERT_EQ(dp.Declaracao().resultados.size(), 1u);
        EXPECT_FALSE(dp.Declaracao().resultados[0].totaisGrade);
    }

    // Outside the browser there is no total line, and the debit and credit columns stay hidden.
    sessao.SetModo(fw::ModoExecucao::Desktop);
    auto& ds = Executar(Razao({{"pContaCtb", "10"}}));
    ds.Last();
    EXPECT_NE(ds.FieldByName("HISTORICO").AsString(), "Total");
    EXPECT_FALSE(ds.FieldByName("VALORLCTODEB").Visible());
}

// Outside the browser the ledger's files go to the user's temporary folder, which outlives the run whose
// messages name them.
TEST_F(ConsultaContaCtbTest, ArquivosForaDaWebNaPastaDoUsuario) {
    EXPECT_EQ(Razao({{"pContaCtb", "10"}}).ExportarDadosCSV().parent_path(),
              dirTempUsuario.Caminho() / "ConsultaContaCtb");
    auto& dp = Razao();
    dp.SetLimiteLinhas(5);
    Executar(dp);
    const auto texto = dp.ControleMensagem().ParaTexto();
    const auto pos = texto.find("Arquivos gerados em ");
    ASSERT_NE(pos, std::string::npos) << texto;
    const std::filesystem::path pasta = texto.substr(pos + 20, texto.find('\n', pos) - pos - 20);
    EXPECT_EQ(pasta.parent_path(), dirTempUsuario.Caminho());
    EXPECT_TRUE(std::filesystem::is_regular_file(pasta / "Razao_Contas_Contabeis.zip"));
}

// In a web job the CSV written with the result, and the zip of a result too large to show, are files of the
// job, in its folder, which the browser downloads; a web run outside a job has nobody to hand a CSV to and
// writes none.
TEST_F(ConsultaContaCtbTest, ArquivosDaWebSaoDoJob) {
    sessao.SetModo(fw::ModoExecucao::Web);
    fw::teste::PastaTemporaria pastaJob;
    fw::TnJob job("TVornDPConsultaContaCtb", 1);
    auto& atual = sessao.Servico<fw::JobAtual>();
    atual.job = &job;
    atual.pasta = pastaJob.Caminho();

    auto& dp = Razao({{"pContaCtb", "10"}});
    auto& ds = Executar(dp);
    auto arquivos = job.Arquivos();
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(arquivos[0].caminho.parent_path(), pastaJob.Caminho() / "ConsultaContaCtb");
    // Named by the consultation and its period, not by the class and a number.
    const auto periodo = [](fw::TnDMPowerParam& r) {
        return fw::FormatDateTime("dd-mm-yyyy", r.Param("pDataInicial").GetAsDate()) + " a " +
               fw::FormatDateTime("dd-mm-yyyy", r.Param("pDataFinal").GetAsDate());
    };
    EXPECT_EQ(arquivos[0].nome, "Razão de Contas Contábeis " + periodo(dp) + ".csv");
    EXPECT_EQ(arquivos[0].tipoConteudo, "text/csv; charset=utf-8");
    // Every line of the result, the total line too.
    EXPECT_EQ(Ler(arquivos[0].caminho), CsvDoDataSet(ds, 0));
    EXPECT_EQ(dp.Param("pPastaDestino").GetAsString(), (pastaJob.Caminho() / "ConsultaContaCtb").string());

    auto& grande = Razao();
    grande.SetLimiteLinhas(5);
    EXPECT_EQ(Executar(grande).RecordCount(), 0);
    arquivos = job.Arquivos();
    ASSERT_EQ(arquivos.size(), 3u);
    EXPECT_EQ(arquivos[1].nome, "Razão de Contas Contábeis " + periodo(grande) + ".zip");
    EXPECT_EQ(arquivos[1].tipoConteudo, "application/zip");
    EXPECT_EQ(arquivos[1].caminho.parent_path().parent_path(), pastaJob.Caminho());
    EXPECT_EQ(fw::ListarMembros(arquivos[1].caminho).size(), 4u);
    // 16 lines and the total line, each once, after the header.
    const auto csv = Ler(arquivos[2].caminho);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 18);

    atual.job = nullptr;
    atual.pasta.clear();
    auto& semJob = Razao({{"pContaCtb", "10"}});
    Executar(semJob);
    EXPECT_EQ(semJob.Param("pPastaDestino").GetAsString(), "");
    EXPECT_FALSE(std::filesystem::exists(dirTempUsuario.Caminho() / "ConsultaContaCtb"));
}

// Which installation shows which entry, and each entry opens the same ledger under its own class.
TEST_F(ConsultaContaCtbTest, MenusDoRazaoEDasAreasDeTrabalho) {
    struct Caso {
        const char* classe;
        std::set<int> modulos;
        Textos categorias;
        const char* relatorio;
    };
    const std::vector<Caso> casos{
        {"TVornDPConsultaContaCtb", {1}, {"30 Consultas"}, "VornRRRazao"},
        {"TVornDPConsultaContaCtb", {4}, {"03 Consultas"}, "VornRRRazao"},
        {"TVornDPConsultaContaCtb", {6}, {}, "VornRRRazao"},
        {"TVornDPConsultaContaCtbAreaTrabalhoEmprestimo",
         {1},
         {"00 Áreas de Trabalho\\03 Empréstimos e Financiamentos\\04 Relatórios"},
         "VornRRRazao"},
        {"TVornDPConsultaContaCtbAreaTrabalhoEmprestimo", {6}, {}, "VornRRRazao"},
        {"TVornDPConsultaContaCtbAreaTrabalhoParcelamento", {1}, {}, "DrubRRRazao"},
        {"TVornDPConsultaContaCtbAreaTrabalhoParcelamento",
         {6},
         {"00 Áreas de Trabalho\\03 Parcelamento de Tributos\\04 Relatórios"},
         "DrubRRRazao"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {}", c.classe, *c.modulos.begin()));
        const auto* d = fw::AcharClasse(c.classe);
        ASSERT_NE(d, nullptr);
        fw::ListaAcoes acoes;
        d->gerarPrincAction(acoes, c.modulos);
        Textos categorias;
        for (const auto& a : acoes) {
            categorias.push_back(a.categoria);
            EXPECT_EQ(a.nome, std::string("act") + c.classe);
            EXPECT_EQ(a.caption, "Razão de Contas Contábeis");
        }
        EXPECT_EQ(categorias, c.categorias);
        auto& dp = dynamic_cast<TVornDPConsultaContaCtb&>(fw::CriarDM(c.classe));
        dp.AplicarTextos({{"pCodigoEmpresa", "1"},
                          {"pDataInicial", "2024-01-01"},
                          {"pDataFinal", "2024-01-31"},
                          {"pContaCtb", "10"}});
        EXPECT_EQ(Executar(dp).RecordCount(), 7);
        EXPECT_EQ(dp.PegarRelatorios(), Textos{c.relatorio});
        fw::DestruirDM(c.classe);
    }
}

} // namespace
} // namespace vorn
