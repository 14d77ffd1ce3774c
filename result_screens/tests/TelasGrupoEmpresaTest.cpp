// The company-group result screens over a small process of the test: the tabs by company code with the
// consolidated one first, their captions and dataset names, the balance sheet's bands by model, a later
// run that drops a company, and the chart relation's rows that may not be focused or edited. SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/dm/nDMcxStyles.h"
#include "framework/session/Sessao.h"
#include "framework/web/TelasResultadoWeb.h"
#include "result_screens/screens/TelaAbasGrupo.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using Textos = std::vector<std::string>;

const fw::DeclaracaoProcesso kDeclTelaGrupoTeste{
    .caption = "Consulta de grupo de teste",
    .itens = {{.alias = "pModeloBalanco", .tipo = fw::TipoItemParam::Texto}}};

class TVornDPTelaGrupoTeste : public fw::TnDMPowerParam {
public:
    TVornDPTelaGrupoTeste(fw::Sessao& s, std::string form)
        : TnDMPowerParam(s, kDeclTelaGrupoTeste), form_(std::move(form)) {}
    std::string GetFormClass() const override { return form_; }

private:
    std::string form_;
};

// The chart relation's grid as the relation processes publish it: the account and whether its relation may
// change here.
const fw::DeclaracaoProcesso kDeclRelacionarPlanoTeste{
    .caption = "Relacionar plano de teste",
    .resultados = {{.nome = "dataset",
                    .campos = {{.nome = "ContaCtb", .tipo = fw::TipoCampo::Largeint},
                               {.nome = "PodeAlterar", .tipo = fw::TipoCampo::Smallint}}}}};

class TVornDPRelacionarPlanoTeste : public fw::TnDMPowerParam {
public:
    explicit TVornDPRelacionarPlanoTeste(fw::Sessao& s) : TnDMPowerParam(s, kDeclRelacionarPlanoTeste) {}
    std::string GetFormClass() const override { return "TVornFMGrupoEmpresaRelacionarPlano"; }
};

class TelasGrupoEmpresaTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (3, 'Tres'), (15, 'Quinze')");
        con.ExecuteDirect(
            "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (3, 1, 'Matriz Tres'), "
            "(15, 1, NULL)");
    }

    TnTelaAbasGrupo& Tela(const std::string& form) {
        processo = std::make_unique<TVornDPTelaGrupoTeste>(sessao, form);
        processo->DataModuleCreate();
        EXPECT_NE(fw::PrepararTelaResultado(*processo), nullptr) << form;
        return dynamic_cast<TnTelaAbasGrupo&>(*fw::TelaResultadoDo(*processo));
    }

    std::shared_ptr<fw::TnClientDataSet> Dados(int empresa, const Textos& campos,
                                               const Textos& valores = {}) {
        auto ds = std::make_shared<fw::TnClientDataSet>(fmt::format("Cds{}", empresa));
        for (const auto& campo : campos)
            ds->AddField(campo, fw::TipoCampo::String, 20);
        ds->CreateDataSet();
        if (!valores.empty()) {
            ds->Append();
            for (std::size_t i = 0; i < valores.size(); ++i)
                ds->FieldByName(campos[i]).SetValue(fw::Variant(valores[i]));
            ds->Post();
        }
        return ds;
    }

    // Publishes the companies' datasets under the table's name as the processes do, and runs the screen.
    void Publicar(const std::string& lista, const std::vector<int>& empresas,
                  const Textos& campos = {"SaldoAtual"}) {
        auto publicado = std::make_shared<TnDataSetsGrupo>();
        for (const int empresa : empresas)
            (*publicado)[empresa] = Dados(empresa, campos);
        processo->SetObjeto(lista, publicado);
        ASSERT_TRUE(processo->ExecutarAction("actConfigurarCxGrid"));
    }

    static Textos Captions(const TnTelaAbasGrupo& tela) {
        Textos captions;
        for (const auto* aba : tela.AbasVisiveis())
            captions.push_back(aba->caption);
        return captions;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    std::unique_ptr<TVornDPTelaGrupoTeste> processo;
};

TEST_F(TelasGrupoEmpresaTest, AbasPorCodigoComOConsolidadoPrimeiro) {
    struct Caso {
        const char* form;
        const char* lista;
    };
    for (const auto& caso : {Caso{"TVornFMGrupoEmpresaConsultaBalancete", "LstPlanoBalancete"},
                             Caso{"TVornFMGrupoEmpresaConsultaBalanco", "LstDataSetBalanco"},
                             Caso{"TVornFMGrupoEmpConsultaDemonstracoes", "LstPlanoDemonstracoes"}}) {
        SCOPED_TRACE(caso.form);
        auto& tela = Tela(caso.form);
        // Codes above the number of tabs are keys, never positions.
        Publicar(caso.lista, {0, 15, 3});
        EXPECT_EQ(Captions(tela),
                  (Textos{"Saldo Consolidado     ", "Empresa 3 - Matriz Tres     ", "Empresa 15     "}));
        const auto declaracao = tela.Declaracao();
        ASSERT_EQ(declaracao["abas"].size(), 3u);
        EXPECT_EQ(declaracao["abas"][0]["resultado"], "Cds0");
        EXPECT_EQ(declaracao["abas"][2]["resultado"], "Cds15");
        EXPECT_NE(tela.Grade("Cds15"), nullptr);
        // A later run without company 3 keeps its tab, hidden.
        Publicar(caso.lista, {0, 15});
        EXPECT_EQ(Captions(tela), (Textos{"Saldo Consolidado     ", "Empresa 15     "}));
        ASSERT_NE(tela.AbaDaEmpresa(3), nullptr);
        EXPECT_FALSE(tela.AbaDaEmpresa(3)->visivel);
        EXPECT_EQ(tela.Grade("Cds3"), nullptr);
    }
}

TEST_F(TelasGrupoEmpresaTest, BalanceteNomeiaOsDataSetsDasAbas) {
    auto& tela = Tela("TVornFMGrupoEmpresaConsultaBalancete");
    Publicar("LstPlanoBalancete", {0, 3});
    EXPECT_EQ(tela.AbaDaEmpresa(0)->dados->Nome(), "DataSetSaldo");
    EXPECT_EQ(tela.AbaDaEmpresa(3)->dados->Nome(), "DataSetSaldo3");
}

TEST_F(TelasGrupoEmpresaTest, BalancoEmDuasColunasTemBandasAtivoEPassivo) {
    const Textos campos{"AtivoCodigoConta",   "AtivoTipoConta",   "AtivoSaldo",
                        "PassivoCodigoConta", "PassivoTipoConta", "PassivoSaldo"};
    struct Caso {
        const char* modelo;
        bool bandas;
    };
    for (const auto& caso : {Caso{"1", true}, Caso{"0", false}}) {
        SCOPED_TRACE(caso.modelo);
        auto& tela = Tela("TVornFMGrupoEmpresaConsultaBalanco");
        processo->Param("pModeloBalanco").SetAsString(caso.modelo);
        Publicar("LstDataSetBalanco", {0}, campos);
        const auto& grade = *tela.AbaDaEmpresa(0)->grade;
        for (const auto& coluna : grade.Colunas().Todas())
            EXPECT_EQ(coluna.banda, !caso.bandas                          ? ""
                                    : coluna.campo.rfind("Ativo", 0) == 0 ? "Ativo"
                                                                          : "Passivo")
                << coluna.campo;
        if (!caso.bandas) {
            EXPECT_FALSE(grade.Banded());
            continue;
        }
        ASSERT_EQ(grade.Bandas().size(), 2u);
        for (const auto& banda : grade.Bandas())
            EXPECT_TRUE(banda.negrito) << banda.nome;
    }
}

TEST_F(TelasGrupoEmpresaTest, BalancoPintaAsSinteticasDeCadaLadoComoTotal) {
    auto& tela = Tela("TVornFMGrupoEmpresaConsultaBalanco");
    processo->Param("pModeloBalanco").SetAsString("1");
    auto publicado = std::make_shared<TnDataSetsGrupo>();
    (*publicado)[0] = Dados(0, {"AtivoTipoConta", "AtivoSaldo", "PassivoTipoConta", "PassivoSaldo"},
                            {"S", "10", "A", "10"});
    processo->SetObjeto("LstDataSetBalanco", publicado);
    ASSERT_TRUE(processo->ExecutarAction("actConfigurarCxGrid"));
    const auto linhas = tela.AbaDaEmpresa(0)->grade->LinhasJson(0, 10);
    ASSERT_EQ(linhas["linhas"].size(), 1u) << linhas.dump();
    const auto& celulas = linhas["linhas"][0]["estilosCelula"];
    EXPECT_EQ(celulas.value("AtivoSaldo", ""), fw::nDMcxStyles::Total) << linhas.dump();
    EXPECT_EQ(celulas.value("PassivoSaldo", ""), "") << linhas.dump();
}

// A relation kept in the standard chart (PodeAlterar 0) can be neither focused nor edited; 1 and empty can.
// The browser's page carries the refusal beside the rows.
TEST_F(TelasGrupoEmpresaTest, RelacionarPlanoRecusaAsContasDoPlanoPadrao) {
    TVornDPRelacionarPlanoTeste relacao(sessao);
    relacao.DataModuleCreate();
    auto* tela = fw::PrepararTelaResultado(relacao);
    ASSERT_NE(tela, nullptr);
    auto& ds = relacao.Resultado("dataset");
    const std::vector<std::pair<int, fw::Variant>> contas{{1, fw::Variant(1)}, {2, fw::Variant(0)}, {3, {}}};
    for (const auto& [conta, pode] : contas) {
        ds.Append();
        ds.FieldByName("ContaCtb").SetValue(fw::Variant(conta));
        ds.FieldByName("PodeAlterar").SetValue(pode);
        ds.Post();
    }
    const auto* grade = tela->Grade("dataset");
    ASSERT_NE(grade, nullptr);
    const auto linhas = grade->LinhasJson(0, 10)["linhas"];
    ASSERT_EQ(linhas.size(), 3u);
    for (const auto& linha : linhas) {
        const bool recusada = linha["valores"]["PodeAlterar"] == 0;
        EXPECT_EQ(linha.value("editavel", true), !recusada) << linha.dump();
        EXPECT_EQ(linha.value("focavel", true), !recusada) << linha.dump();
    }
    nlohmann::json pagina{{"linhas", nlohmann::json::array({1, 2, 3})}};
    fw::web::AcrescentarEstilosTela(relacao, "dataset", 0, pagina);
    EXPECT_EQ(pagina["regrasLinha"],
              (nlohmann::json{nullptr, {{"editavel", false}, {"focavel", false}}, nullptr}))
        << pagina.dump();
}

TEST_F(TelasGrupoEmpresaTest, DemonstracoesEscondemCampoStyle) {
    auto& tela = Tela("TVornFMGrupoEmpConsultaDemonstracoes");
    Publicar("LstPlanoDemonstracoes", {0, 3}, {"Descricao", "CampoStyle"});
    for (const int empresa : {0, 3}) {
        const auto* coluna = tela.AbaDaEmpresa(empresa)->grade->Colunas().Achar("CampoStyle");
        ASSERT_NE(coluna, nullptr);
        EXPECT_FALSE(coluna->visivel);
    }
}

} // namespace
} // namespace vorn
