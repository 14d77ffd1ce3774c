// The company configuration of the entry screen over a real database: the values of each kind of row, the
// defaults of a company without one, the change of company, the reading only on a change and the readings a
// run keeps per company.

#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/db/Esquema.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;
using Tet = TnTipoExibeTituloSaldo;

// The values the entry screen reads from the configuration.
struct EsperadoConfigLcto {
    bool usaLote, usaNumeroDcto, usaOrigem, informaKaf, usaCentroCusto, usaUltimos, usaDif;
    Data inicioExerc, fimExerc, inicioCentroCusto;
    Tet tet;
};

class ConfigEmpresaLctoCtbTest : public ::testing::Test {
protected:
    // Company 0 (none) is the entry without a company.
    TVornConfigEmpresaLctoCtb Leitor() {
        return TVornConfigEmpresaLctoCtb(sessao, [this] { return empresa; });
    }
    // The reader of a run's module: it keeps each company's reading while `importacao` holds.
    TVornConfigEmpresaLctoCtb LeitorDeImportacao() {
        return TVornConfigEmpresaLctoCtb(
            sessao, [this] { return empresa; }, [this] { return importacao; });
    }

    void Cfg(int emp, const std::vector<Variant>& v) {
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
            "INFORMAORIGEMLCTOCTB, NUMERODCTO, UTILLOTE, UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, "
            "UTILDIFERENCALCTOCTB, EXIBEDESCTITDEBCRED, UTILLISTAULTIMOSLCTOCTB, INFORMACODIGOKAF) "
            "VALUES (:e, :di, :df, :o, :n, :l, :c, :ic, :d, :t, :u, :k)",
            [&] {
                std::vector<Variant> todos{Variant(emp)};
                todos.insert(todos.end(), v.begin(), v.end());
                return todos;
            }());
    }

    static void Conferir(TVornConfigEmpresaLctoCtb& l, const EsperadoConfigLcto& e) {
        EXPECT_EQ(l.GetUsaLote(), e.usaLote);
        EXPECT_EQ(l.GetUsaNumeroDcto(), e.usaNumeroDcto);
        EXPECT_EQ(l.GetUsaOrigemLctoCtb(), e.usaOrigem);
        EXPECT_EQ(l.Config().InformaCodigoKaf, e.informaKaf);
        EXPECT_EQ(l.GetUsaCentroCusto(), e.usaCentroCusto);
        EXPECT_EQ(l.GetExibirUltimosLancamentos(), e.usaUltimos);
        EXPECT_EQ(l.GetUsaDifLancamento(), e.usaDif);
        EXPECT_EQ(l.GetDataInicialExerc(), e.inicioExerc);
        EXPECT_EQ(l.GetDataFinalExerc(), e.fimExerc);
        EXPECT_EQ(l.GetDataInicialCentroCusto(), e.inicioCentroCusto);
        EXPECT_EQ(l.GetTipoExibeTituloSaldo(), e.tet);
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    int empresa = 0;
    bool importacao = true;
};

const Data kInicio(2026, 1, 1);
const Data kFim(2026, 12, 31);
const Data kCentro(2026, 3, 1);
const Variant kNulo;

// Batches, document numbers, origins, the last-entries list and the Kaf code in use; nothing else.
const EsperadoConfigLcto kSemConfiguracao{true,  true, true, true, false,         true,
                                          false, {},   {},   {},   Tet::tetNenhum};

// Each kind of row: only the exact text "1" is yes; null columns take their own default.
TEST_F(ConfigEmpresaLctoCtbTest, ValoresDaLinhaDaEmpresa) {
    struct Caso {
        const char* nome;
        std::vector<Variant> linha; // DATAINICIALEXERC .. INFORMACODIGOKAF, or empty for no row
        EsperadoConfigLcto esperado;
    };
    const Caso casos[] = {
        {"sem linha", {}, kSemConfiguracao},
        {"sem inicio do exercicio",
         {kNulo, Variant(kFim), "0", "0", "0", "1", Variant(kCentro), "1", "2", "0", "0"},
         kSemConfiguracao},
        {"tudo informado",
         {Variant(kInicio), Variant(kFim), "0", "S", "1", "1", Variant(kCentro), "1", "2", "1", "1"},
         {true, false, false, true, true, true, true, kInicio, kFim, kCentro, Tet::tetSaldo}},
        {"colunas nulas",
         {Variant(kInicio), kNulo, kNulo, kNulo, kNulo, kNulo, Variant(kCentro), kNulo, kNulo, kNulo, kNulo},
         {true, true, true, false, false, false, false, kInicio, {}, {}, Tet::tetNenhum}},
        {"exibicao fora da lista",
         {Variant(kInicio), Variant(kFim), "1", "1", "0", "0", kNulo, "0", "7", "1", "0"},
         {false, true, true, false, false, true, false, kInicio, kFim, {}, Tet::tetNenhum}},
        {"exibicao titulo",
         {Variant(kInicio), Variant(kFim), "1", "1", "1", "0", kNulo, "0", "3", "1", "0"},
         {true, true, true, false, false, true, false, kInicio, kFim, {}, Tet::tetTitulo}},
    };
    int emp = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        empresa = ++emp;
        if (!c.linha.empty()) Cfg(emp, c.linha);
        auto leitor = Leitor();
        Conferir(leitor, c.esperado);
        EXPECT_EQ(leitor.Config().CodigoEmpresa, emp);
        EXPECT_EQ(leitor.Config().ChaveConfig, std::to_string(emp));
    }
}

// Moving to a company without configuration (or to none) never keeps the previous company's values.
TEST_F(ConfigEmpresaLctoCtbTest, TrocaDeEmpresaNaoHerdaValores) {
    Cfg(1, {Variant(kInicio), Variant(kFim), "0", "0", "0", "1", Variant(kCentro), "1", "2", "0", "0"});
    con.ExecuteDirect("INSERT INTO OPCAOSISTEMA (CHAVE, NAOMOSTRALCTOGERRAT) VALUES ('1', '0')");
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                      "VALUES (1, 5, 2, '1.1.01', 'Caixa'), (2, 6, 2, '3.1.01', 'Vendas')");
    con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 5), (2, 6)");
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO, CTRLAATIVIDADE, DATAINIATIVIDADE) "
                      "VALUES (1, :d, '1', :a)",
                      {Variant(kInicio), Variant(kCentro)});
    const EsperadoConfigLcto daEmpresa1{false, false,   false, false,   true,         false,
                                        true,  kInicio, kFim,  kCentro, Tet::tetSaldo};
    auto leitor = Leitor();
    for (const int emp : {1, 2, 1, 0}) {
        SCOPED_TRACE(emp);
        empresa = emp;
        Conferir(leitor, emp == 1 ? daEmpresa1 : kSemConfiguracao);
        const auto& cfg = leitor.Config();
        EXPECT_EQ(leitor.GetUsaAtividades(), emp == 1);
        EXPECT_EQ(leitor.GetDataInicialAtividades(), emp == 1 ? kCentro : Data());
        EXPECT_EQ(cfg.MostraCadLctoGer, emp != 1);
        EXPECT_EQ(leitor.GerencialGrupo(),
                  emp == 1 ? std::vector<std::string>{"1.1.01"} : std::vector<std::string>{});
        EXPECT_EQ(cfg.CodigoEmpresa, emp);
    }
}

// The same company is read once; a forced reading or an emptied key sees the row as it is now.
TEST_F(ConfigEmpresaLctoCtbTest, LeSoNaTrocaDeEmpresa) {
    Cfg(1, {Variant(kInicio), Variant(kFim), "1", "1", "1", "0", kNulo, "0", "0", "1", "0"});
    empresa = 1;
    auto leitor = Leitor();
    EXPECT_TRUE(leitor.GetUsaLote());
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILLOTE = '0' WHERE CODIGOEMPRESA = :e", {Variant(1)});
    sessao.Servico<fw::TnUtilCtb>().LimparChaveOld();
    EXPECT_TRUE(leitor.GetUsaLote());
    leitor.PegarConfigEmpresa(true);
    EXPECT_FALSE(leitor.Config().UsaLote);

    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILLOTE = '1' WHERE CODIGOEMPRESA = :e", {Variant(1)});
    sessao.Servico<fw::TnUtilCtb>().LimparChaveOld();
    EXPECT_FALSE(leitor.GetUsaLote());
    leitor.LimparChaveConfig();
    EXPECT_TRUE(leitor.GetUsaLote());
}

// A run going back and forth between companies reads each once and takes its own values again, also after
// a company without configuration; outside a run (or after a forced reading, an emptied key, or the run's
// end) the row is read as it is now.
TEST_F(ConfigEmpresaLctoCtbTest, ImportacaoGuardaALeituraDeCadaEmpresa) {
    Cfg(1, {Variant(kInicio), Variant(kFim), "1", "1", "1", "0", kNulo, "0", "0", "1", "0"});
    const EsperadoConfigLcto loteDaEmpresa1{true,  true,    true, false, false,         true,
                                            false, kInicio, kFim, {},    Tet::tetNenhum};
    auto loteAgora = loteDaEmpresa1;
    loteAgora.usaLote = false;
    const auto mudarLote = [this](const char* valor) {
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILLOTE = :l WHERE CODIGOEMPRESA = 1", {Variant(valor)});
        sessao.Servico<fw::TnUtilCtb>().LimparChaveOld();
    };
    const auto ir = [this](TVornConfigEmpresaLctoCtb& l, int emp, const EsperadoConfigLcto& e) {
        SCOPED_TRACE(emp);
        empresa = emp;
        Conferir(l, e);
        EXPECT_EQ(l.Config().CodigoEmpresa, emp);
    };
    for (const bool daImportacao : {true, false}) {
        SCOPED_TRACE(daImportacao ? "importacao" : "tela");
        mudarLote("1");
        auto leitor = daImportacao ? LeitorDeImportacao() : Leitor();
        ir(leitor, 1, loteDaEmpresa1);
        ir(leitor, 2, kSemConfiguracao);
        mudarLote("0");
        ir(leitor, 1, daImportacao ? loteDaEmpresa1 : loteAgora);
        ir(leitor, 2, kSemConfiguracao);
        if (daImportacao) {
            leitor.PegarConfigEmpresa(true);
            ir(leitor, 2, kSemConfiguracao);
            ir(leitor, 1, loteDaEmpresa1);
            leitor.PegarConfigEmpresa(true);
            ir(leitor, 1, loteAgora);
            mudarLote("1");
            ir(leitor, 2, kSemConfiguracao);
            leitor.LimparChaveConfig();
            ir(leitor, 1, loteDaEmpresa1);
            mudarLote("0");
            ir(leitor, 2, kSemConfiguracao);
            importacao = false;
            ir(leitor, 1, loteAgora);
            importacao = true;
        }
    }
}

} // namespace
} // namespace vorn
