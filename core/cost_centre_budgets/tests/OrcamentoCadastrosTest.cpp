// The budget registers: the budget-type code range, the managerial row's cost-centre and account rules (and
// the accounting register accepting the synthetic account), and each register's button opening its own
// duplication; and the demonstration's budgets. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/MensagensOrcamento.h"
#include "core/cost_centre_budgets/VornDMOrcamentoGer_U.h"
#include "core/cost_centre_budgets/tests/BaseOrcamentoTeste.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace vorn {
namespace {

constexpr const char* kAceitoCadastro = "aceito";

class OrcamentoCadastrosTest : public teste::BaseOrcamentoTeste {
protected:
    void Selecionar(int empresa, int estab = 1) {
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        sessao.Selecao().SetParam("CodigoEstab", estab);
    }
    // Appends a row with the fields given and saves it; the refused field and its text, or "aceito".
    std::pair<std::string, std::string>
    Gravar(fw::TnDMClientDataSet& dm, const std::vector<std::pair<const char*, fw::Variant>>& campos) {
        auto& cds = dm.CDS();
        try {
            cds.Append();
            for (const auto& [nome, valor] : campos)
                cds.FieldByName(nome).SetValue(valor);
            cds.Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            if (cds.EmEdicao()) cds.Cancel();
            cds.CancelUpdates();
            return {e.Campo(), e.what()};
        } catch (const fw::ENError& e) {
            if (cds.EmEdicao()) cds.Cancel();
            cds.CancelUpdates();
            return {"", e.what()};
        }
        return {"", kAceitoCadastro};
    }
    fw::TnDMClientDataSet& Abrir(fw::PtrDM& dono, const char* classe) {
        dono = fw::CriarDMNovo(classe);
        auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
        dm.Abrir();
        return dm;
    }
};

TEST_F(OrcamentoCadastrosTest, CodigoDoTipoDeOrcamentoEntre1E9999) {
    Selecionar(1);
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMTipoOrcamento");
    struct Caso {
        int codigo;
        const char* esperado;
    };
    for (const auto& c :
         {Caso{0, "Código do tipo orçamento inválido!"}, Caso{10000, "Código do tipo orçamento inválido!"},
          Caso{-1, "Código do tipo orçamento inválido!"}, Caso{1, "Registro já existe"},
          Caso{9999, kAceitoCadastro}, Caso{3, kAceitoCadastro}}) {
        const auto [campo, texto] = Gravar(dm, {{"CODIGOEMPRESA", fw::Variant(1)},
                                                {"CODIGOTIPOORCAM", fw::Variant(c.codigo)},
                                                {"DESCRTIPOORCAM", fw::Variant("Tipo")}});
        EXPECT_TRUE(texto.starts_with(c.esperado)) << c.codigo << ": " << texto;
        if (texto != kAceitoCadastro && c.codigo != 1) {
            EXPECT_EQ(campo, "CODIGOTIPOORCAM") << c.codigo;
        }
    }
    EXPECT_EQ(Consultar("SELECT COUNT(*) FROM TIPOORCAMENTO WHERE CODIGOEMPRESA = 1")->Valor(0, 0).AsInt(),
              4);
}

// The managerial register refuses a company without cost centres (on the budget type), a synthetic account
// (on the account) and a synthetic or unknown cost centre (on the cost centre), as the month grid does; the
// accounting register takes the synthetic account.
TEST_F(OrcamentoCadastrosTest, RegrasDaLinhaGerencialEContabil) {
    Exec("INSERT INTO TIPOORCAMENTO (CODIGOEMPRESA, CODIGOTIPOORCAM, DESCRTIPOORCAM) VALUES (2, 1, 'Anual')");
    const auto linha = [](int empresa, int conta) {
        return std::vector<std::pair<const char*, fw::Variant>>{
            {"CODIGOEMPRESA", fw::Variant(empresa)},
            {"CODIGOESTAB", fw::Variant(1)},
            {"CODIGOTIPOORCAM", fw::Variant(1)},
            {"CODIGOMOEDA", fw::Variant(0)},
            {"CONTACTB", fw::Variant(conta)},
            {"DATAORCAMGER", fw::Variant(fw::Data(2026, 3, 1))},
            {"VALORORCAMGER", fw::Variant(fw::Decimal::Parse("10.00"))}};
    };
    struct Caso {
        int empresa;
        int conta;
        int centro;
        std::string campo;
        std::string texto;
    };
    for (const auto& c :
         {Caso{2, 3, 201, "CODIGOTIPOORCAM", std::string(fw::msg::VornSEmpresaNaoUsaCentroCusto)},
          Caso{1, 2, 101, "CONTACTB", std::string(msg::VornSOrcamGerContaSintetica)},
          Caso{1, 3, 100, "CODIGOCENTROCUSTO", std::string(msg::VornSOrcamGerCentroSintetico)},
          Caso{1, 3, 201, "CODIGOCENTROCUSTO", "Código do Centro de Custo inválido!"},
          Caso{1, 3, 101, "", kAceitoCadastro}}) {
        Selecionar(c.empresa);
        fw::PtrDM dono;
        auto& dm = Abrir(dono, "TVornDMOrcamentoGer");
        auto campos = linha(c.empresa, c.conta);
        campos.emplace_back("CODIGOCENTROCUSTO", fw::Variant(c.centro));
        const auto [campo, texto] = Gravar(dm, campos);
        EXPECT_EQ(campo, c.campo) << c.empresa << "/" << c.conta;
        EXPECT_EQ(texto, c.texto) << c.empresa << "/" << c.conta;
    }

    // Two companies typed one after the other: each reads its own switch.
    Selecionar(1);
    fw::PtrDM dono;
    auto& ger = dynamic_cast<TVornDMOrcamentoGer&>(Abrir(dono, "TVornDMOrcamentoGer"));
    ger.CDS().Append();
    ger.CDS().FieldByName("CODIGOEMPRESA").SetValue(fw::Variant(1));
    EXPECT_TRUE(ger.UsaCentroCusto());
    ger.CDS().FieldByName("CODIGOEMPRESA").SetValue(fw::Variant(2));
    EXPECT_FALSE(ger.UsaCentroCusto());
    ger.CDS().Cancel();

    Selecionar(1);
    fw::PtrDM donoCtb;
    auto& ctb = Abrir(donoCtb, "TVornDMOrcamentoCtb");
    const auto [campo, texto] = Gravar(ctb, {{"CODIGOEMPRESA", fw::Variant(1)},
                                             {"CODIGOESTAB", fw::Variant(1)},
                                             {"CODIGOTIPOORCAM", fw::Variant(1)},
                                             {"CODIGOMOEDA", fw::Variant(0)},
                                             {"CONTACTB", fw::Variant(2)},
                                             {"DATAORCAM", fw::Variant(fw::Data(2026, 3, 1))},
                                             {"VALORORCAM", fw::Variant(fw::Decimal::Parse("-25.50"))}});
    EXPECT_EQ(texto, kAceitoCadastro);
    EXPECT_EQ(Tabelas(),
              (std::vector<std::string>{"1|1|2|0|01/03/2026|-25.50", "1|1|3|101|01/03/2026|10.00"}));
}

// The accounting budget register and the fill dialog share a caption; both are in the joined menus, the
// dialog under the month grid.
TEST_F(OrcamentoCadastrosTest, CadastroEDialogoDePreenchimentoNoMenu) {
    std::function<bool(const fw::NoMenu&, const std::string&)> contem = [&contem](const fw::NoMenu& no,
                                                                                  const std::string& nome) {
        const auto achou = [&nome](const std::vector<fw::AcaoMenu>& acoes) {
            return std::any_of(acoes.begin(), acoes.end(), [&nome](const auto& a) { return a.nome == nome; });
        };
        return achou(no.acoes) ||
               std::any_of(no.subAcoes.begin(), no.subAcoes.end(),
                           [&](const auto& s) { return achou(s.second); }) ||
               std::any_of(no.filhos.begin(), no.filhos.end(),
                           [&](const auto& f) { return contem(f, nome); });
    };
    for (const auto& [nomeMenu, menu] :
         {std::pair{"unido", fw::MontarMenuUnido({1})}, std::pair{"web", fw::MontarMenuWeb({1})}})
        for (const char* acao : {"actTVornDMOrcamentoCtb", "actTVornDPOrcamentoCtbGerAbrirLancamento",
                                 "actTVornDPOrcamentoCtbGer"})
            EXPECT_TRUE(contem(menu, acao)) << nomeMenu << ": " << acao;
}

// F6 on each budget register opens the duplication of its own kind.
TEST_F(OrcamentoCadastrosTest, BotaoAbreADuplicacaoDoProprioTipo) {
    Selecionar(1);
    for (const auto& [cadastro, processo] :
         {std::pair{"TVornDMOrcamentoCtb", "TVornDPDuplicarOrcamentoCtb"},
          std::pair{"TVornDMOrcamentoGer", "TVornDPDuplicarOrcamentoGer"}}) {
        fw::PtrDM dono;
        auto& dm = Abrir(dono, cadastro);
        auto* acao = dm.Acoes().FindAction("actDuplicarExcluirOrcamentos");
        ASSERT_NE(acao, nullptr) << cadastro;
        EXPECT_EQ(acao->Atalho(), "F6");
        EXPECT_EQ(acao->Caption(), "Duplicar / Excluir Orçamentos");
        acao->Execute();
        auto& instancias = sessao.Servico<fw::Instancias>();
        for (const char* classe : {"TVornDPDuplicarOrcamentoCtb", "TVornDPDuplicarOrcamentoGer"})
            EXPECT_EQ(instancias.FindGlobalDataModule(classe) != nullptr, std::string(classe) == processo)
                << cadastro;
        instancias.DestruirDM(processo, std::string(processo).ends_with("Ctb") ? "DuplicarOrcamCtb"
                                                                               : "DuplicarOrcamGer");
    }
}

// The demonstration's budgets on the cost-centre company (2): a budget type, and for the year of its last
// entry the accounting and managerial budgets of each month, 10% under what was realised in odd months and
// 10% over in even ones, each with the account's own nature, so that budget versus actual shows balances of
// both signs; a second run changes nothing.
TEST(OrcamentoDemoTest, OrcadoPertoDoRealizadoComOsDoisSinais) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    auto con = banco.Conectar();
    // Caixa (debit nature) and Receita (credit nature); the group is not budgeted.
    for (const auto& [conta, classif, tipo, natureza] : std::vector<std::tuple<int, const char*, int, int>>{
             {100, "1", 1, 1}, {5, "1.01", 2, 1}, {300, "3", 1, -1}, {301, "3.01", 2, -1}})
        con->ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                           "DESCRCONTA, NATURSALDO) VALUES (2, :c, :t, :cl, 'Conta', :n)",
                           {conta, tipo, classif, natureza});
    // March and April 2026: Caixa debited against Receita, the managerial split on cost centre 4.
    for (const auto& [chave, data, valor] :
         {std::tuple{1, fw::Data(2026, 3, 10), "100.00"}, std::tuple{2, fw::Data(2026, 4, 10), "200.00"}}) {
        con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                           "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) "
                           "VALUES (2, :k, 1, :d, 5, 301, :v, 'LN', '01')",
                           {chave, data, fw::Decimal::Parse(valor)});
        con->ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER) VALUES (2, :k, 1, 4, 5, :d, :v)",
            {chave, data, fw::Decimal::Parse(valor)});
    }
    const auto demos = fw::DemosRegistradas();
    const auto demo =
        std::find_if(demos.begin(), demos.end(), [](const auto& d) { return d.nome == "Orçamentos"; });
    ASSERT_NE(demo, demos.end());
    std::ostringstream saida;
    for (int vez = 0; vez < 2; ++vez)
        demo->preencher(*con, fw::OpcoesDemo{}, saida);

    const auto linhas = [&](const char* sql) {
        std::vector<std::string> l;
        const auto rs = con->ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            l.push_back(rs->Valor(i, 0).AsString() + "/" + rs->Valor(i, 1).AsData().ToString() + ": " +
                        rs->Valor(i, 2).AsDecimal().ToStringBR(2, false));
        return l;
    };
    EXPECT_EQ(
        con->ExecuteQuery("SELECT COUNT(*) FROM TIPOORCAMENTO WHERE CODIGOEMPRESA = 2")->Valor(0, 0).AsInt(),
        1);
    // Receita's credits carry its credit nature: positive budgets, as the user types them.
    EXPECT_EQ(linhas("SELECT CONTACTB, DATAORCAM, VALORORCAM FROM ORCAMENTOCTB WHERE CODIGOEMPRESA = 2 AND "
                     "CODIGOESTAB = 1 AND CODIGOTIPOORCAM = 1 AND CODIGOMOEDA = 0 ORDER BY 1, 2"),
              (std::vector<std::string>{"5/01/03/2026: 90,00", "5/01/04/2026: 220,00",
                                        "301/01/03/2026: 90,00", "301/01/04/2026: 220,00"}));
    EXPECT_EQ(linhas("SELECT CONTACTB, DATAORCAMGER, VALORORCAMGER FROM ORCAMENTOGER WHERE CODIGOEMPRESA = 2 "
                     "AND CODIGOCENTROCUSTO = 4 ORDER BY 1, 2"),
              (std::vector<std::string>{"5/01/03/2026: 90,00", "5/01/04/2026: 220,00"}));
}

} // namespace
} // namespace vorn
