// The journal-entry filter: the checks (company, dates, configuration, the user's posting window, fiscal
// year, origins), the six globals and the saved panel of a successful run, what the entry screens read back,
// a refused run that keeps the filter in force, Cancel, a restart, and the origin list of the panel.
// SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "core/entry_utilities/period_filter/VornDPFiltroLctoCtb_U.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnFrmPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/ModuloCfg.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using TextosFiltro = std::vector<std::pair<std::string, std::string>>;

const std::vector<std::string> kGlobaisFiltro = {
    "pFiltroLctoCtbDataInicial_Pad", "pFiltroLctoCtbDataFinal_Pad", "pFiltroLctoCtb_Pad",
    "gFiltroLctoCtbDataInicial",     "gFiltroLctoCtbDataFinal",     "gFiltroLctoCtb"};
const std::vector<std::string> kChavesFiltro = {"pFiltroLctoCtbDataInicial", "pFiltroLctoCtbDataFinal",
                                                "pFiltroLctoCtb"};

// Company 1: fiscal year 2025 with a posting window. Company 2: no configuration. Company 3: fiscal year
// 2025 without a posting window. Origins CB, ZZ and D' (an apostrophe in its code).
class FiltroLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gama')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU, "
            "DATAFINALLCTOUSU) VALUES (1, :pIni, :pFim, :pIniUsu, :pFimUsu)",
            {fw::Data(2025, 1, 1), fw::Data(2025, 12, 31), fw::Data(2025, 3, 1), fw::Data(2025, 3, 31)});
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (3, :pIni, "
            ":pFim)",
            {fw::Data(2025, 1, 1), fw::Data(2025, 12, 31)});
        // Three origins in place of those the schema brings.
        Sql("DELETE FROM ORIGEMLCTOCTB");
        Sql("INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('ZZ', 'Zeramento'), "
            "('CB', 'Contabilidade'), ('D''', 'Diário d''Oeste')");
        Empresa("1");
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Empresa(std::string_view codigo) { sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", codigo); }

    // Runs the dialog with the texts; the refusal as "item: message", empty on success.
    std::string Rodar(const TextosFiltro& textos) {
        auto dm = fw::CriarDMNovo("TVornDPFiltroLctoCtb");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos(textos);
        try {
            p.Executar();
        } catch (const fw::EnParam& e) {
            return e.Item() + ": " + e.what();
        }
        return {};
    }
    std::string Rodar(const std::string& inicio, const std::string& fim, const std::string& origens) {
        return Rodar({{"pFiltroLctoCtbDataInicial", inicio},
                      {"pFiltroLctoCtbDataFinal", fim},
                      {"pFiltroLctoCtb", origens}});
    }

    std::vector<std::string> Globais() {
        std::vector<std::string> r;
        for (const auto& nome : kGlobaisFiltro)
            r.push_back(sessao.GetGlobais().Ler(nome));
        return r;
    }
    std::vector<std::string> Salvos() {
        std::vector<std::string> r;
        for (const auto& chave : kChavesFiltro)
            r.push_back(fw::LerParamModulo("TVornDPFiltroLctoCtb", chave, "<nenhum>"));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::teste::PastaTemporaria pasta;
    fw::teste::PastaDadosTeste dados{pasta.Caminho()};
};

std::string RecusaFiltro(std::string_view item, std::string_view mensagem) {
    return fmt::format("{}: {}", item, mensagem);
}

TEST_F(FiltroLctoCtbTest, VerificacoesDoFiltro) {
    struct Caso {
        std::string empresa, inicio, fim, origens;
        bool limitado;      // a user without the full entry right
        std::string recusa; // empty: accepted
    };
    const auto foraExercicio = RecusaFiltro(
        "pFiltroLctoCtbDataInicial",
        fmt::format(fmt::runtime(msg::VornSPeriodoForaExercicioSocial), "01/01/2025", "31/12/2025"));
    const auto semJanela =
        RecusaFiltro("pFiltroLctoCtbDataInicial", fw::msg::VornSPeriodoLancUsuNaoEspecificado);
    for (const auto& c : {
             Caso{"", "01/03/2025", "31/03/2025", "ZZ", false,
                  RecusaFiltro("pFiltroLctoCtbDataInicial", msg::VornSEmpresaFilialNaoSelecionado)},
             // Unlike the working period, an empty date is never the zero date.
             Caso{"1", "", "31/03/2025", "ZZ", false,
                  RecusaFiltro("pFiltroLctoCtbDataInicial", msg::VornSPeriodoCtbInicialInvalido)},
             Caso{"1", "01/03/2025", " ", "ZZ", false,
                  RecusaFiltro("pFiltroLctoCtbDataFinal", msg::VornSPeriodoCtbFinalInvalido)},
             Caso{"1", "01/04/2025", "31/03/2025", "ZZ", false,
                  RecusaFiltro("pFiltroLctoCtbDataInicial", msg::VornSPeriodoCtbFinalMenor)},
             Caso{"2", "01/03/2025", "31/03/2025", "ZZ", false,
                  RecusaFiltro("pFiltroLctoCtbDataInicial", msg::VornSEmpresaSemConfiguracao)},
             Caso{"1", "31/12/2024", "31/03/2025", "ZZ", false, foraExercicio},
             Caso{"1", "01/03/2025", "01/01/2026", "ZZ", false, foraExercicio},
             Caso{"1", "01/03/2025", "31/03/2025", " ", false,
                  RecusaFiltro("pFiltroLctoCtb", msg::VornSFiltroLctoInvalido)},
             Caso{"1", "01/01/2025", "31/12/2025", "ZZ;CB", false, ""},
             // The posting window must exist for a limited user; its dates are not compared.
             Caso{"3", "01/03/2025", "31/03/2025", "ZZ", true, semJanela},
             Caso{"3", "01/03/2025", "31/03/2025", "ZZ", false, ""},
             Caso{"1", "01/06/2025", "30/06/2025", "ZZ", true, ""},
         }) {
        Empresa(c.empresa);
        sessao.GetUsuario().codigo = c.limitado ? 5 : 0;
        sessao.Direitos().SetControlaDireitos(c.limitado);
        EXPECT_EQ(Rodar(c.inicio, c.fim, c.origens), c.recusa)
            << c.empresa << ": " << c.inicio << " a " << c.fim << " " << c.origens;
    }
    // The full right frees a user from the window.
    sessao.GetUsuario().codigo = 5;
    sessao.Direitos().SetControlaDireitos(true);
    sessao.Direitos().Conceder(fw::kDireitoLctoCtb);
    Empresa("3");
    EXPECT_EQ(Rodar("01/03/2025", "31/03/2025", "ZZ"), "");
}

TEST_F(FiltroLctoCtbTest, PublicaGuardaELeDeVolta) {
    ASSERT_EQ(Rodar("01/03/2025", "31/03/2025", "ZZ;D'"), "");
    EXPECT_EQ(Globais(), (std::vector<std::string>{"2025-03-01", "2025-03-31", "ZZ;D'", "2025-03-01",
                                                   "2025-03-31", "ZZ;D'"}));
    // The apostrophe comes back as typed.
    EXPECT_EQ(Salvos(), (std::vector<std::string>{"01/03/2025", "31/03/2025", "ZZ;D'"}));
    ASSERT_TRUE(fw::FiltroLctoCtbAtivo(sessao));
    const auto filtro = fw::CarregarFiltroLctoCtbAtivo(sessao);
    EXPECT_EQ(filtro.dataInicial, fw::Data(2025, 3, 1));
    EXPECT_EQ(filtro.dataFinal, fw::Data(2025, 3, 31));
    EXPECT_EQ(filtro.origens, (std::vector<std::string>{"ZZ", "D'"}));

    // Refused runs keep the filter in force and its saved panel.
    for (const auto& [inicio, origens] : {std::pair{"01/04/2026", "CB"}, {"01/04/2025", " "}}) {
        EXPECT_NE(Rodar(inicio, "30/04/2025", origens), "");
        EXPECT_EQ(Globais()[5], "ZZ;D'");
        EXPECT_EQ(Salvos(), (std::vector<std::string>{"01/03/2025", "31/03/2025", "ZZ;D'"}));
    }

    // A restart: a new session of the same user opens the dialog on the saved panel.
    fw::Sessao outra{banco.Conectar()};
    fw::EscopoSessao escopoOutra{outra};
    auto dm = fw::CriarDMNovo("TVornDPFiltroLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    EXPECT_EQ(p.Param("pFiltroLctoCtbDataInicial").GetAsString(), "01/03/2025");
    EXPECT_EQ(p.Param("pFiltroLctoCtbDataFinal").GetAsString(), "31/03/2025");
    EXPECT_EQ(p.Param("pFiltroLctoCtb").Marcados(), (std::vector<std::string>{"ZZ", "D'"}));
}

TEST_F(FiltroLctoCtbTest, CancelarLimpaOFiltro) {
    ASSERT_EQ(Rodar("01/03/2025", "31/03/2025", "CB"), "");
    auto& forms = sessao.Servico<fw::FormulariosAbertos>();
    forms.SetRoteiroModal([](fw::TnFrmVisual& f) { f.ClicarToolButton("btnCancelarFiltro"); });
    auto dm = fw::CriarDMNovo("TVornDPFiltroLctoCtb");
    EXPECT_EQ(fw::ShowFormModal(*dm), fw::resultado_modal::Ok);
    forms.SetRoteiroModal({});

    EXPECT_EQ(Globais(), std::vector<std::string>(6, " "));
    EXPECT_FALSE(fw::FiltroLctoCtbAtivo(sessao));
    EXPECT_EQ(Salvos(), std::vector<std::string>(3, ""));
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    for (const auto& chave : kChavesFiltro)
        EXPECT_EQ(p.Param(chave).GetAsString(), " ") << chave;
}

TEST_F(FiltroLctoCtbTest, DialogoFechaSoComFiltroAceito) {
    auto& forms = sessao.Servico<fw::FormulariosAbertos>();
    for (const auto& [origens, resultado] :
         {std::pair{" ", fw::resultado_modal::Nenhum}, {"ZZ", fw::resultado_modal::Ok}}) {
        forms.SetRoteiroModal([&origens = origens](fw::TnFrmVisual& f) {
            auto& form = dynamic_cast<fw::TnFrmPowerParam&>(f);
            form.SetValorItem("pFiltroLctoCtbDataInicial", "01/02/2025");
            form.SetValorItem("pFiltroLctoCtbDataFinal", "28/02/2025");
            form.SetValorItem("pFiltroLctoCtb", origens);
            try {
                form.Executar();
            } catch (const fw::EnParam&) {
            }
        });
        auto dm = fw::CriarDMNovo("TVornDPFiltroLctoCtb");
        EXPECT_EQ(fw::ShowFormModal(*dm), resultado) << origens;
        forms.SetRoteiroModal({});
    }
    EXPECT_EQ(sessao.GetGlobais().Ler("gFiltroLctoCtb"), "ZZ");
}

TEST_F(FiltroLctoCtbTest, ListaDeOrigensPelaDescricao) {
    auto dm = fw::CriarDMNovo("TVornDPFiltroLctoCtb");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    std::vector<std::string> opcoes;
    for (const auto& o : p.Param("pFiltroLctoCtb").Opcoes())
        opcoes.push_back(o.caption + "=" + o.valor);
    EXPECT_EQ(opcoes, (std::vector<std::string>{"Contabilidade (CB)=CB", "Diário d'Oeste (D')=D'",
                                                "Zeramento (ZZ)=ZZ"}));
    // Opened while a filter is in force and nothing is saved: the origins of the globals.
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", " CB ");
    auto outro = fw::CriarDMNovo("TVornDPFiltroLctoCtb");
    EXPECT_EQ(dynamic_cast<fw::TnDMPowerParam&>(*outro).Param("pFiltroLctoCtb").GetAsString(), "CB");
}

} // namespace
} // namespace vorn
