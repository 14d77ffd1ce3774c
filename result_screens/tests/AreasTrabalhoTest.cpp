// The six work areas: their own menu entries, descriptions, colours and help links, the explicit menus, and
// the menu a user sees (rights per entry, classes this installation lacks left out). SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/base/Texto.h"
#include "framework/dm/AcoesAreasTrabalho.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParamAreaTrabalho.h"
#include "framework/dm/TnMenu.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using Textos = std::vector<std::string>;

// Sets an environment override of a setting for the test's life.
class SettingTemporario {
public:
    // The final 1 overwrites a value the environment already has. The destructor unsets the
    // variable and does not bring that earlier value back, so two live objects must not share a
    // section and key.
    SettingTemporario(const char* secao, const char* chave, const char* valor)
        : nome_(fw::TnConfig::NomeVariavelAmbiente(secao, chave)) {
        ::setenv(nome_.c_str(), valor, 1);
    }
    ~SettingTemporario() { ::unsetenv(nome_.c_str()); }
    // A copy would unset the variable at its own end while the first object still counts on it.
    SettingTemporario(const SettingTemporario&) = delete;
    SettingTemporario& operator=(const SettingTemporario&) = delete;

private:
    // Kept because the destructor needs the very name the constructor derived from section and
    // key.
    std::string nome_;
};

// "caption [classe]" per node, children indented.
Textos NosArea(const fw::TnMenu& no, int nivel = 0) {
    // Walks the tree parent first, so a group's line comes right before those of its children. The
    // level gives two blanks: an entry inside a top group prints as "  Caption [Class]", a group
    // without a class as its caption alone.
    Textos linhas;
    for (const auto& item : no.Itens()) {
        linhas.push_back(std::string(static_cast<std::size_t>(nivel) * 2, ' ') + item->Caption() +
                         (item->Classe().empty() ? "" : " [" + item->Classe() + "]"));
        for (auto& l : NosArea(*item, nivel + 1))
            linhas.push_back(std::move(l));
    }
    return linhas;
}

class AreasTrabalhoTest : public ::testing::Test {
protected:
    // Builds a new module on each call, so two calls for one class share no module. The fixture
    // owns it through `dms`, which keeps the returned reference usable until the test ends, also
    // after further calls. A class that is no work area makes the reference cast throw, which
    // fails the test.
    fw::TnDMPowerParamAreaTrabalho& Area(const std::string& classe) {
        dms.push_back(fw::CriarDMNovo(classe));
        return dynamic_cast<fw::TnDMPowerParamAreaTrabalho&>(*dms.back());
    }

    // Asks the registered class for its menu actions without creating a module. The lookup's
    // result is used unchecked, so the class must be registered.
    static fw::ListaAcoes AcoesDe(const std::string& classe, const std::set<int>& modulos) {
        fw::ListaAcoes acoes;
        fw::AcharClasse(classe)->gerarPrincAction(acoes, modulos);
        return acoes;
    }

    // Turns rights control on for the rest of the test and adds the given action names to those
    // granted before. Checks that need control off have to run ahead of this call.
    void SomenteDireitos(const Textos& direitos) {
        sessao.Direitos().SetControlaDireitos(true);
        for (const auto& d : direitos)
            sessao.Direitos().Conceder(d);
    }

    // Members are destroyed from last to first: the modules go before the scope, the session and
    // the database they were created under. Keep this order when adding members.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    std::vector<fw::PtrDM> dms;
};

// One row per area, checked first through the action its class puts in the main menu and then
// through a module of the class.
TEST_F(AreasTrabalhoTest, CadaAreaDeclaraSuaEntradaTituloDescricaoECor) {
    struct Caso {
        const char* classe;
        const char* caption;
        const char* titulo;
        int ordem;
        std::uint32_t cor;
        const char* inicioDescricao;
        // Empty means the row makes no claim about the selection; the loans row alone sets it, to
        // company and establishment.
        std::optional<std::string> selecao;
    };
    const Caso casos[] = {
        {"TVornDPAreaTrabalhoConciliacaoBancaria",
         "Conciliação Bancária e Financeira",
         "Conciliação Bancária e Financeira",
         20,
         0xDC5D34,
         "Centralize e automatize a gestão bancária",
         {}},
        {"TVornDPAreaTrabalhoConciliacaoCartao",
         "Conciliação de Cartão",
         "Conciliação de Cartão",
         30,
         0xDC5D34,
         "Neste ambiente, você poderá realizar a conciliação de cartões",
         {}},
        {"TVornDPAreaTrabalhoEmprestimos", "Empréstimos e Financiamentos", "Empréstimos e Financiamentos", 40,
         0xDC5D34, "Nesta área de trabalho, você poderá cadastrar empréstimos", "CODIGOEMPRESA;CODIGOESTAB"},
        {"TVornDPAreaTrabalhoMoedaFuncional",
         "Grupo de Empresas - Holding",
         "Grupo de Empresas - Holding",
         50,
         fw::kCorMenuAreaPadrao,
         "Nesta área de trabalho, você pode cadastrar um Plano de Contas",
         {}},
        {"TVornDPAreaTrabalhoProdutorRural",
         "Produtor Rural",
         "Produtor Rural",
         60,
         0xDC5D34,
         "Faça aqui os lançamentos das escriturações",
         {}},
        {"TVornDPAreaTrabalhoTCE",
         "Tribunal de Contas (TCE) ",
         "Tribunal de Contas (TCE)",
         70,
         0xDC5D34,
         "Centralize e automatize a prestação de contas ao Tribunal",
         {}},
    };
    // The actions depend on the set of modules passed, so the same class is asked again below with
    // a set that lacks this program's module.
    const std::set<int> vorn{static_cast<int>(fw::ModuloSistema::Vorn)};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        const auto acoes = AcoesDe(caso.classe, vorn);
        // Fatal on purpose: the checks below index acoes[0], which an empty list does not have.
        ASSERT_EQ(acoes.size(), 1u);
        EXPECT_EQ(acoes[0].categoria, "00 Áreas de Trabalho");
        // Caption and title are separate columns of the table because they can differ: the TCE
        // caption ends in a blank that its title lacks.
        EXPECT_EQ(acoes[0].caption, caso.caption);
        // The action's name is "act" plus the class name, and it is also the name a right is
        // granted under, as the rights tests below rely on.
        EXPECT_EQ(acoes[0].nome, std::string("act") + caso.classe);
        EXPECT_EQ(acoes[0].ordem, caso.ordem);
        EXPECT_TRUE(acoes[0].controlaDireito);
        if (caso.selecao) EXPECT_EQ(acoes[0].verificaSelecao, *caso.selecao);
        // A module set without this program's module adds nothing.
        EXPECT_TRUE(AcoesDe(caso.classe, {static_cast<int>(fw::ModuloSistema::Nurex)}).empty());

        auto& area = Area(caso.classe);
        EXPECT_EQ(area.GetTituloArea(), caso.titulo);
        // rfind with start 0 can match at position 0 alone, so this tests for a beginning without
        // searching the whole description.
        EXPECT_EQ(area.GetDescricaoArea().rfind(caso.inicioDescricao, 0), 0u) << area.GetDescricaoArea();
        EXPECT_EQ(area.GetMenuColor(), caso.cor);
        // No address is built in: unset, no link.
        EXPECT_EQ(area.GetUrlAjuda(), "");
        EXPECT_FALSE(area.PaginaArea().contains("urlAjuda"));
    }
}

TEST_F(AreasTrabalhoTest, LinkDeAjudaVemDaConfiguracaoExcetoNoTCE) {
    // The key of the setting is the area's class name. The overrides stand before the areas are
    // created and last until the test ends, so a link missing below is the area's choice and not a
    // missing setting.
    const SettingTemporario rural("AreasTrabalho", "TVornDPAreaTrabalhoProdutorRural",
                                  "http://127.0.0.1/rural");
    const SettingTemporario tce("AreasTrabalho", "TVornDPAreaTrabalhoTCE", "http://127.0.0.1/tce");
    const SettingTemporario emprestimosWeb("AreasTrabalho", "TVornDPAreaTrabalhoEmprestimosWeb",
                                           "http://127.0.0.1/emprestimos-web");
    EXPECT_EQ(Area("TVornDPAreaTrabalhoProdutorRural").PaginaArea().value("urlAjuda", ""),
              "http://127.0.0.1/rural");
    // The setting for this class is in force, yet the area answers no link.
    EXPECT_EQ(Area("TVornDPAreaTrabalhoTCE").GetUrlAjuda(), "");
    // The browser's page is the loans area's only in web mode.
    EXPECT_EQ(Area("TVornDPAreaTrabalhoEmprestimos").GetUrlAjuda(), "");
    // A second session on the same database, running in web mode. The module comes from that
    // session's own service because the fixture's Area() takes no session to build under. Declared
    // after `web`, it is also destroyed before it.
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    const auto dm = web.Servico<fw::Instancias>().CriarDMNovo("TVornDPAreaTrabalhoEmprestimos");
    EXPECT_EQ(dynamic_cast<fw::TnDMPowerParamAreaTrabalho&>(*dm).GetUrlAjuda(),
              "http://127.0.0.1/emprestimos-web");
}

TEST_F(AreasTrabalhoTest, ConfiguracaoDeImportacaoSegueOServicoVAN) {
    struct Caso {
        const char* van;
        const char* classe;
    };
    for (const auto& caso :
         {Caso{"0", "TVornDMCfgConciliacaoBancaria"}, Caso{"1", "TVornDMCONFIGURACAOVAN"}}) {
        // Lives for one turn of the loop, so the value "0" is gone before "1" is set. It has to
        // exist before the menu is built, since the menu's first entry is chosen from it.
        const SettingTemporario van("Vorn", "AtivarNexxera", caso.van);
        const auto menu = Area("TVornDPAreaTrabalhoConciliacaoBancaria").MontarMenuArea();
        const auto nos = NosArea(*menu);
        // Guards the indexes 0 to 2 used below.
        ASSERT_GE(nos.size(), 3u);
        EXPECT_EQ(nos[0], "Configurações");
        EXPECT_EQ(nos[1], std::string("  Configurações para Importação [") + caso.classe + "]") << caso.van;
        EXPECT_EQ(nos[2], "  Vincular Contas Contábeis à Conta Bancária [TvornDMBANCOCONTA]");
        // Looks at the last line alone, so entries added in the middle of the menu leave this test
        // passing.
        EXPECT_EQ(nos.back(),
                  "  Extrato de Lançamentos Bancários/Cartão de Crédito [VornRRExtratoLctoBancario]");
    }
}

TEST_F(AreasTrabalhoTest, MenuDoTCEEncadeadoEHoldingOrdenado) {
    // The whole menu is compared, order and nesting included: moving an entry to another group
    // fails here even when no entry is lost.
    EXPECT_EQ(NosArea(*Area("TVornDPAreaTrabalhoTCE").MontarMenuArea()),
              (Textos{"Cadastros", "  Plano de Contas [TVornDPWizardPlanoContasTCE]", "Consultas",
                      "  Consulta Arquivos Contábeis e-Sfinge Online "
                      "[TIsporDPConsultaSfingeOnlineDadosEnviadosAreaTrabalho]",
                      "Arquivos", "  Gerar Arquivos Contábeis - SC [TIsporDPGerarArquivosCtbAreaTrabalho]",
                      "  Gerar Arquivos Contábeis - RS [TIsporDPGerarArquivosCtbRSAreaTrabalho]",
                      "  Gerar Arquivos Contábeis - PR [TIsporDPGerarArquivosCtbPRAreaTrabalho]",
                      "  Enviar Arquivos Contábeis e-Sfinge Web - SC "
                      "[TIsporDPEnviarArquivosCtbeSFingeAreaTrabalho]"}));
    // Top level only: the groups are expected in alphabetical order, whatever entries they hold.
    const auto holding = Area("TVornDPAreaTrabalhoMoedaFuncional").MontarMenuArea();
    Textos topo;
    for (const auto& item : holding->Itens())
        topo.push_back(item->Caption());
    EXPECT_EQ(topo,
              (Textos{"Cadastros", "Consultas", "Informações Demonstrações Consolidadas", "Lançamentos"}));
}

TEST_F(AreasTrabalhoTest, MenuDoUsuarioRespeitaDireitosEClassesAusentes) {
    // Without rights control every registered member shows; the sibling module's classes never do.
    const auto tudo = NosArea(*Area("TVornDPAreaTrabalhoProdutorRural").MontarMenuUsuario());
    EXPECT_NE(std::find(tudo.begin(), tudo.end(), "  Livro Caixa Rural [TVornDPConsultaLCDPR]"), tudo.end());
    // MontarMenuArea gives this area three groups with entries, as the test above lists, while the
    // user's menu is empty. So a group goes too once none of its entries is left.
    EXPECT_TRUE(Area("TVornDPAreaTrabalhoTCE").MontarMenuUsuario()->Itens().empty());
    EXPECT_FALSE(fw::AreaTrabalhoComAcoes(sessao, "TVornDPAreaTrabalhoTCE"));

    // With rights controlled, only the granted entry, in its group.
    SomenteDireitos({"actTVornDPConsultaLCDPR"});
    // The right names the entry's action, not the area. Granting one entry is enough for the area
    // to show, with the group that holds it.
    EXPECT_EQ(NosArea(*Area("TVornDPAreaTrabalhoProdutorRural").MontarMenuUsuario()),
              (Textos{"Consultas", "  Livro Caixa Rural [TVornDPConsultaLCDPR]"}));
    EXPECT_TRUE(fw::AreaTrabalhoComAcoes(sessao, "TVornDPAreaTrabalhoProdutorRural"));
    // An area with nothing the user may open is not shown; a class that is no area always is.
    EXPECT_FALSE(fw::AreaTrabalhoComAcoes(sessao, "TVornDPAreaTrabalhoEmprestimos"));
    // An entry kept out of rights control stays for everyone (the holding's adjustment entries).
    EXPECT_EQ(NosArea(*Area("TVornDPAreaTrabalhoMoedaFuncional").MontarMenuUsuario()),
              (Textos{"Informações Demonstrações Consolidadas",
                      "  Lançamentos de Ajustes [TVornDMLctoAjusteHolding]"}));
    // The class asked about here is a screen of an area and not an area itself, so it has no menu
    // that could be empty.
    EXPECT_TRUE(fw::AreaTrabalhoComAcoes(sessao, "TVornDPConsultaLCDPR"));
}

// The six areas built over one reading of the actions, as a listing builds them, in either order (so a
// class's right is asked both before the actions are read and after): each menu is the one the area builds
// alone, and keeps exactly its registered members the user may open by the class's own right.
TEST_F(AreasTrabalhoTest, AreasSobreUmaLeituraDasAcoesDaoOMenuDeCadaUma) {
    const Textos areas{"TVornDPAreaTrabalhoConciliacaoBancaria", "TVornDPAreaTrabalhoConciliacaoCartao",
                       "TVornDPAreaTrabalhoEmprestimos",         "TVornDPAreaTrabalhoMoedaFuncional",
                       "TVornDPAreaTrabalhoProdutorRural",       "TVornDPAreaTrabalhoTCE"};
    // Read once before rights are controlled; the same list serves to pick the grants, to build
    // the menus and to work out the expected members.
    const auto todas = fw::TodasAcoes(sessao.GetPersonalizacao().Modulos());
    // The areas and every other member granted.
    Textos direitos;
    // Flips on each member action, so the first is granted, the second is not, the third is, and
    // so on. The areas' own actions match the first half of the condition and leave the flip
    // untouched, as do actions that name no area.
    bool conceder = false;
    for (const auto& acao : todas)
        if (std::find(areas.begin(), areas.end(), acao.classe) != areas.end() ||
            (!acao.classeAreaTrabalho.empty() && (conceder = !conceder)))
            direitos.push_back(acao.nome);
    SomenteDireitos(direitos);

    // The reference menus, each built by the area with no reading handed in. They must be taken
    // after the rights are set, as the shared ones are.
    std::map<std::string, Textos> sozinhas;
    for (const auto& area : areas)
        sozinhas[area] = NosArea(*Area(area).MontarMenuUsuario());
    // Over a reading of its own, and over the actions the caller read (as the web menu's request does).
    for (const bool dadas : {false, true})
        for (const auto& ordem : {areas, Textos(areas.rbegin(), areas.rend())}) {
            // Made anew for each of the four runs (two sources, two orders), so nothing remembered
            // in one order can help the next.
            auto acoes = dadas ? fw::AcoesAreasTrabalho(sessao, todas) : fw::AcoesAreasTrabalho(sessao);
            for (const auto& area : ordem) {
                SCOPED_TRACE(area + (dadas ? " (actions given)" : ""));
                // Asked before this area's menu is built. On the first area of an order it is the
                // first use of the reading; later ones come after menus were built from it.
                EXPECT_EQ(acoes.ClassePermitida(area), fw::ClassePermitida(sessao, area));
                EXPECT_EQ(NosArea(*Area(area).MontarMenuUsuario(acoes)), sozinhas[area]);
                EXPECT_EQ(fw::AreaTrabalhoComAcoes(sessao, area, acoes),
                          fw::AreaTrabalhoComAcoes(sessao, area));
            }
        }

    // The areas that list the actions naming them: the members kept, against each member's class right.
    std::size_t negadas = 0;
    for (const auto* area : {"TVornDPAreaTrabalhoConciliacaoCartao", "TVornDPAreaTrabalhoEmprestimos",
                             "TVornDPAreaTrabalhoMoedaFuncional", "TVornDPAreaTrabalhoProdutorRural"}) {
        SCOPED_TRACE(area);
        // A multiset, so a member listed twice by mistake does not compare equal to one listed
        // once.
        std::multiset<std::string> esperadas;
        for (const auto& acao : todas) {
            if (!fw::MesmoNomeClasse(acao.classeAreaTrabalho, area)) continue;
            // Turns the action's name back into its class: "actTVornDPConsultaLCDPR" gives
            // "TVornDPConsultaLCDPR". A name without the prefix is taken as the class itself.
            const auto classe =
                fw::MesmoTexto(acao.nome.substr(0, 3), "act") ? acao.nome.substr(3) : acao.nome;
            // A member is expected when its class is registered and the user may open it. Failing
            // either test counts as denied.
            if (fw::AcharClasse(classe) && fw::ClassePermitida(sessao, classe))
                esperadas.insert(classe);
            else
                ++negadas;
        }
        std::multiset<std::string> mantidas;
        // Held in a std::function so that the lambda can call itself. Groups have no class: they
        // are walked but not collected.
        std::function<void(const fw::TnMenu&)> juntar = [&](const fw::TnMenu& no) {
            for (const auto& item : no.Itens()) {
                if (!item->Classe().empty()) mantidas.insert(item->Classe());
                juntar(*item);
            }
        };
        juntar(*Area(area).MontarMenuUsuario());
        EXPECT_EQ(mantidas, esperadas);
    }
    // Without a denied member the comparison above would also pass for a menu that filters
    // nothing.
    EXPECT_GT(negadas, 0u);
}

// The members each area's menu gathers, by group: the group screens of the holding area and the loan
// screens of the loans area.
TEST_F(AreasTrabalhoTest, AreaDeTrabalhoReuneAsTelasDoGrupo) {
    auto& area = Area("TVornDPAreaTrabalhoMoedaFuncional");
    EXPECT_EQ(area.GetTituloArea(), "Grupo de Empresas - Holding");
    const auto menu = area.MontarMenuArea();
    // Entries by the caption of their group. Two levels are read, and the [] lookups below give an
    // empty set for a group that is missing, so such a case fails the check and does not throw.
    std::map<std::string, std::set<std::string>> grupos;
    for (const auto& grupo : menu->Itens())
        for (const auto& item : grupo->Itens())
            grupos[grupo->Caption()].insert(item->Classe());
    for (const char* classe :
         {"TVornDMPlanoGrupoEmpresaCfg", "TVornDPGrupoEmpresaRelacionarPlanoPadrao",
          "TVornDPGrupoEmpresaRelacionarPlanoEspecifico", "TVornDPCfgDemonstracoesPlanoGrupoEmp"})
        EXPECT_TRUE(grupos["Cadastros"].contains(classe)) << classe;
    EXPECT_TRUE(
        grupos["Informações Demonstrações Consolidadas"].contains("TVornDMValorEliminadoEmpDetentora"));
}

TEST_F(AreasTrabalhoTest, AreaDeTrabalhoReuneAsTelasDeEmprestimos) {
    auto& area = Area("TVornDPAreaTrabalhoEmprestimos");
    EXPECT_EQ(area.GetTituloArea(), "Empréstimos e Financiamentos");
    const auto menu = area.MontarMenuArea();
    // This menu has entries standing at the top beside the groups; they are filed under the empty
    // caption.
    std::map<std::string, std::set<std::string>> grupos;
    for (const auto& item : menu->Itens()) {
        // A top entry goes under "" here; the loop below then finds children for groups and files
        // those under the group's caption.
        if (!item->EhGrupo()) grupos[""].insert(item->Classe());
        for (const auto& filho : item->Itens())
            grupos[item->Caption()].insert(filho->Classe());
    }
    for (const char* classe : {"TVornDMAcordoEmprestimo", "TVornDMRenegociacaoEmprestimo"})
        EXPECT_TRUE(grupos["Cadastros"].contains(classe)) << classe;
    // These two have to stay at the top level: moved into a group, they would no longer be under
    // "".
    for (const char* classe : {"TVornDPGerarParcelasFinanciamento", "TVornDPGerarPagamentosEmprestimos"})
        EXPECT_TRUE(grupos[""].contains(classe)) << classe;
}

} // namespace
} // namespace vorn
