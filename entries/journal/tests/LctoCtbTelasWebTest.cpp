// The entry screen served to the web front end: its switches, its grids (the user's last entries), the
// methods the browser calls by name with their company and rights checks, and transaction numbers drawn
// from the sequence. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Erros.h"
#include "framework/base/Variant.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/web/TelasWebJson.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

class LctoCtbTelasWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, UTILLISTAULTIMOSLCTOCTB) VALUES (1, "
                          "'2024-01-01', '2024-12-31', '1', '2024-01-01', '1')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, CLASSIFCONTA, "
            "DESCRCONTA) VALUES (1, 10, 1, 1, '1', 'Ativo'), (1, 11, 2, 1, '1.01', 'Caixa'), "
            "(1, 12, 2, 1, '1.02', 'Banco'), (1, 21, 2, -1, '2.01', 'Fornecedores')");
        // Account 11 is split by cost centres to 100%, account 12 only to 60%.
        con.ExecuteDirect("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 10)");
        con.ExecuteDirect(
            "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
            "VALUES (1, 11, 101, 60), (1, 11, 102, 40), (1, 12, 101, 60)");
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Pago a "
                          "[DICTEXTOCONTACRED]', 0), (2, 'Pagamento', 0)");
        sessao.GetUsuario().codigo = 7;
        fw::teste::GarantirUsuarioTeste(con, 7);
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }

    TVornDMLctoCtb& Modulo() {
        auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
        dm.Abrir();
        return dm;
    }

    void Entrada(int empresa, std::int64_t chave, int usuario, Data data, int historico,
                 const char* complemento) {
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                              "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOUSUARIO, "
                              "CODIGOHISTCTB, COMPLHIST, TRANSCTB) VALUES (:e, :c, 1, :d, 11, 21, 10, 'LN', "
                              ":u, :h, :cp, :t)",
                              {Variant(empresa), Variant(static_cast<long long>(chave)), Variant(data),
                               Variant(usuario), Variant(historico), Variant(complemento),
                               Variant(static_cast<long long>(chave))});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar(), fw::ModoExecucao::Web};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(LctoCtbTelasWebTest, ConfiguracaoDaTelaWeb) {
    auto& dm = Modulo();
    const auto json = dm.PegarJsonConfigExtra();
    const std::vector<std::string> membros{"DireitoAlteraDadoFixoLancamentoProg",
                                           "UsaLote",
                                           "UsaNumeroDcto",
                                           "FilialSelecionada",
                                           "UsaOrigemLctoCtb",
                                           "DataInicialSelecao",
                                           "DataFinalSelecao",
                                           "PertenceLote",
                                           "DataInicialLote",
                                           "DataFinalLote",
                                           "EhOptanteIFRS",
                                           "UsaAtividades",
                                           "UsaCentroCusto",
                                           "LancProg",
                                           "OptanteFCONT",
                                           "OptanteIFRS",
                                           "InformaCodigoKaf",
                                           "MostrarMsgInformacao",
                                           "MostrarUltimosLancamentos",
                                           "MostrarDiferencasNoPeriodo",
                                           "MostrarDiferencasPorTransacao",
                                           "EhProdutorRural",
                                           "EhOptanteECDSPED"};
    ASSERT_EQ(json.size(), membros.size()) << json.dump();
    for (const auto& m : membros)
        EXPECT_TRUE(json.contains(m)) << m;
    EXPECT_EQ(json["DataInicialSelecao"], Data(2024, 3, 1).Serial());
    EXPECT_EQ(json["DataFinalSelecao"], Data(2024, 3, 31).Serial());
    EXPECT_EQ(json["UsaCentroCusto"], true);
    EXPECT_EQ(json["MostrarUltimosLancamentos"], true);
    EXPECT_EQ(json["EhOptanteECDSPED"], false);

    // The switch says whether the fixed data of a programmed entry is locked for this user.
    struct Caso {
        const char* nome;
        bool controla;
        bool concede;
        bool travado;
    };
    const Caso casos[] = {
        {"instalação sem controle de direitos", false, false, false},
        {"usuário com o direito", true, true, false},
        {"usuário sem o direito", true, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sessao.Direitos().SetControlaDireitos(c.controla);
        if (c.concede)
            sessao.Direitos().Conceder("DireitoAlteraDadoFixoLancamentoProg");
        else
            sessao.Direitos().Revogar("DireitoAlteraDadoFixoLancamentoProg");
        EXPECT_EQ(dm.PegarJsonConfigExtra()["DireitoAlteraDadoFixoLancamentoProg"], c.travado);
    }
}

TEST_F(LctoCtbTelasWebTest, UltimosLancamentosDoUsuario) {
    // Twelve of the user's entries in the period, one of another user, one outside the period and one of
    // another company.
    for (int i = 1; i <= 12; ++i)
        Entrada(1, 100 + i, 7, Data(2024, 3, i), i % 2 ? 1 : 2, "NF 9");
    Entrada(1, 200, 8, Data(2024, 3, 5), 2, "");
    Entrada(1, 201, 7, Data(2024, 4, 1), 2, "");
    Entrada(2, 300, 7, Data(2024, 3, 5), 2, "");
    auto& dm = Modulo();
    const auto conteudo = dm.PegarJsonConteudo();
    EXPECT_EQ(conteudo["Name"], "cxGrids");
    EXPECT_EQ(conteudo["twcxGrid"], true);
    const auto& grades = conteudo["grids"];
    ASSERT_FALSE(grades.empty());
    const auto& ultimos = grades[0];
    EXPECT_EQ(ultimos["Caption"], "Últimos Lançamentos");
    const auto& linhas = ultimos["linhas"];
    ASSERT_EQ(linhas.size(), 10u) << ultimos.dump();
    for (std::size_t i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(linhas[i]["CHAVELCTOCTB"].get<std::int64_t>(), 112 - static_cast<std::int64_t>(i));
    // The history as shown: its text followed by the complement.
    EXPECT_EQ(linhas[0]["HISTORICO"], "Pagamento NF 9");

    // A company that does not use the list has no such grid.
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILLISTAULTIMOSLCTOCTB = '0' WHERE CODIGOEMPRESA = 1");
    fw::TnUtilCtb::NotificarAlteracao(1);
    dm.ConfigEmpresaLctoCtb().LimparChaveConfig();
    EXPECT_EQ(dm.PegarJsonConfigExtra()["MostrarUltimosLancamentos"], false);
    for (const auto& g : dm.PegarJsonConteudo()["grids"])
        EXPECT_NE(g["Caption"], "Últimos Lançamentos");
}

TEST_F(LctoCtbTelasWebTest, MetodosAjaxSoNaEmpresaSelecionadaComDireito) {
    auto& dm = Modulo();
    const nlohmann::json outra{{"PCODIGOEMPRESA", 2}};
    const nlohmann::json propria{{"PCODIGOEMPRESA", 1}};
    const std::vector<std::pair<const char*, std::function<void(const nlohmann::json&)>>> metodos{
        {"GetNextTransactionAjax", [&](const nlohmann::json& a) { dm.GetNextTransactionAjax(a); }},
        {"AtualizarEstadoFormularioAjax",
         [&](const nlohmann::json& a) { dm.AtualizarEstadoFormularioAjax(a); }},
        {"VerificaAbreGerCloudAjax",
         [&](const nlohmann::json& a) {
             dm.VerificaAbreGerCloudAjax(a["PCODIGOEMPRESA"].get<int>(), 11, 21, Data(2024, 3, 5));
         }},
        {"HabilitarDetalhesAtividadeCloud",
         [&](const nlohmann::json& a) {
             dm.HabilitarDetalhesAtividadeCloud(a["PCODIGOEMPRESA"].get<int>());
         }},
    };
    for (const auto& [nome, chamar] : metodos) {
        SCOPED_TRACE(nome);
        sessao.GetUsuario().empresas.reset();
        sessao.Direitos().SetControlaDireitos(false);
        EXPECT_NO_THROW(chamar(propria));
        // Another company than the selected one, even one the user may see.
        EXPECT_THROW(chamar(outra), fw::ESemAcessoEmpresa);
        // The selected company, for a user who may no longer see it.
        sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
        EXPECT_THROW(chamar(propria), fw::ESemAcessoEmpresa);
        sessao.GetUsuario().empresas.reset();
        // The screen's right taken away after the screen was opened.
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Revogar("actTVornDMLctoCtb");
        EXPECT_THROW(chamar(propria), fw::ENError);
        sessao.Direitos().Conceder("actTVornDMLctoCtb");
        EXPECT_NO_THROW(chamar(propria));
    }
    sessao.Direitos().SetControlaDireitos(false);
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_THROW(dm.FormatarComplementoHistoricoAjax({{"PCODIGOHIST", 1}}), fw::ESemAcessoEmpresa);
}

TEST_F(LctoCtbTelasWebTest, ProximaTransacaoVemDaSequencia) {
    // Numbers an import wrote are never handed out, and two calls never get the same number.
    Entrada(1, 500, 7, Data(2024, 3, 5), 2, "");
    auto& dm = Modulo();
    const nlohmann::json args{{"PCODIGOEMPRESA", 1}};
    const auto primeira = dm.GetNextTransactionAjax(args);
    const auto segunda = dm.GetNextTransactionAjax(args);
    EXPECT_GT(primeira, 500);
    EXPECT_GT(segunda, primeira);
    // A second screen of the same session draws from the same sequence.
    auto& outra = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    EXPECT_GT(outra.GetNextTransactionAjax(args), segunda);
}

TEST_F(LctoCtbTelasWebTest, PaginasGerenciaisAAbrir) {
    auto& dm = Modulo();
    struct Caso {
        const char* nome;
        std::int64_t deb;
        std::int64_t cred;
        bool abreDeb;
        bool abreCred;
    };
    const Caso casos[] = {
        {"débito rateado por inteiro", 11, 21, false, false},
        {"débito rateado em parte", 12, 21, true, false},
        {"crédito rateado em parte", 21, 12, false, true},
        {"conta fora dos grupos gerenciais", 21, 21, false, false},
        {"sem contas", 0, 0, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = dm.VerificaAbreGerCloudAjax(1, c.deb, c.cred, Data(2024, 3, 5));
        EXPECT_EQ(r["AbreDebito"], c.abreDeb);
        EXPECT_EQ(r["AbreCredito"], c.abreCred);
    }
    // Before the company's first cost-centre day, and for a company without cost centres, nothing opens.
    EXPECT_EQ(dm.VerificaAbreGerCloudAjax(1, 12, 12, Data(2023, 12, 31))["AbreDebito"], false);
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '0' WHERE CODIGOEMPRESA = 1");
    fw::TnUtilCtb::NotificarAlteracao(1);
    dm.ConfigEmpresaLctoCtb().LimparChaveConfig();
    const auto r = dm.VerificaAbreGerCloudAjax(1, 12, 12, Data(2024, 3, 5));
    EXPECT_EQ(r["AbreDebito"], false);
    EXPECT_EQ(r["AbreCredito"], false);
}

TEST_F(LctoCtbTelasWebTest, EstadoDoFormulario) {
    Entrada(1, 600, 7, Data(2024, 3, 5), 1, "");
    auto& dm = Modulo();
    struct Caso {
        const char* nome;
        nlohmann::json params;
        const char* complemento;
        bool gerencialDeb;
    };
    const Caso casos[] = {
        {"histórico 0 devolve o complemento",
         {{"PCODIGOEMPRESA", 1},
          {"PCONTACTBDEB", 12},
          {"PCONTACTBCRED", 21},
          {"PDATALCTOCTB", "05/03/2024"},
          {"PCODIGOHIST", 0},
          {"PCOMPLHIST", "NF 1"},
          {"PCHAVELCTOCTB", 600}},
         "NF 1",
         true},
        {"chave 0 devolve o complemento",
         {{"PCODIGOEMPRESA", 1},
          {"PCONTACTBDEB", 12},
          {"PCONTACTBCRED", 21},
          {"PDATALCTOCTB", "05/03/2024"},
          {"PCODIGOHIST", 1},
          {"PCOMPLHIST", "NF 1"},
          {"PCHAVELCTOCTB", 0}},
         "NF 1",
         true},
        {"lançamento gravado com histórico formata o complemento",
         {{"PCODIGOEMPRESA", 1},
          {"PCONTACTBDEB", 11},
          {"PCONTACTBCRED", 21},
          {"PDATALCTOCTB", "05/03/2024"},
          {"PCODIGOHIST", 1},
          {"PCOMPLHIST", ""},
          {"PCHAVELCTOCTB", 600}},
         "Fornecedores|",
         true},
        {"data inválida: sem rateio",
         {{"PCODIGOEMPRESA", 1}, {"PCONTACTBDEB", 12}, {"PCONTACTBCRED", 21}, {"PDATALCTOCTB", "xx"}},
         "",
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = dm.AtualizarEstadoFormularioAjax(c.params);
        EXPECT_EQ(r["COMPLEMENTOHISTORICO"], c.complemento);
        EXPECT_EQ(r["HABILITARGERENCIALDEB"], c.gerencialDeb);
        EXPECT_EQ(r["HABILITARGERENCIALCRED"], false);
        EXPECT_EQ(r["HABILITARATIVIDADES"], false);
        EXPECT_EQ(r["HABILITARDETALHEDEB"], false);
        EXPECT_TRUE(r["VALORDEBITO"].is_string());
        EXPECT_FALSE(r["VALORCREDITO"].get<std::string>().empty());
    }
    EXPECT_EQ(dm.FormatarComplementoHistoricoAjax({{"PCODIGOHIST", 1},
                                                   {"PCONTACTBDEB", 11},
                                                   {"PCONTACTBCRED", 21},
                                                   {"PDATALCTOCTB", Data(2024, 3, 5).Serial()},
                                                   {"PCOMPLHIST", ""}}),
              "Fornecedores|");
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

// The origin line of an entry from another module, read from the database for the selected company only.
TEST_F(LctoCtbTelasWebTest, TextoDaChaveDeOrigemParaONavegador) {
    Entrada(1, 5, 7, Data(2024, 3, 10), 2, "");
    Entrada(1, 6, 7, Data(2024, 3, 10), 2, "");
    Entrada(2, 6, 7, Data(2024, 3, 10), 2, "");
    con.ExecuteDirect("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'FI', CHAVEORIGEM = 'ME0000000123' WHERE "
                      "CHAVELCTOCTB = 6");
    auto& dm = Modulo();
    struct CasoOrigem {
        std::int64_t chave;
        const char* texto;
    };
    for (const auto& c : {CasoOrigem{6, "Entrada (Nr. Lcto: 123)"}, CasoOrigem{5, ""}, CasoOrigem{99, ""}}) {
        SCOPED_TRACE(c.chave);
        EXPECT_EQ(
            dm.ChamarMetodo("TextoChaveOrigemAjax", {{"PCODIGOEMPRESA", 1}, {"PCHAVELCTOCTB", c.chave}}),
            c.texto);
    }
    EXPECT_THROW(dm.ChamarMetodo("TextoChaveOrigemAjax", {{"PCODIGOEMPRESA", 2}, {"PCHAVELCTOCTB", 6}}),
                 fw::ESemAcessoEmpresa);
}

// The web definition of the entry: the balances beside the accounts are described, captioned and in their
// sides' groups, though the declaration does not list them; what the record keeps hidden is not shown.
TEST_F(LctoCtbTelasWebTest, DefinicaoWebComSaldosECamposOcultos) {
    Entrada(1, 5, 7, Data(2024, 3, 10), 2, "");
    auto& dm = Modulo();
    const auto definicao = fw::web::DefinicaoTelaJson(sessao, dm, "");
    std::map<std::string, nlohmann::json> campos;
    for (const auto& campo : definicao["camposDefinicao"])
        campos[campo["nome"]] = campo;
    for (const auto& [saldo, grupo] :
         {std::pair{"VALORDEBITO", "GPDEBITO"}, std::pair{"VALORCREDITO", "GPCREDITO"}}) {
        SCOPED_TRACE(saldo);
        ASSERT_TRUE(campos.contains(saldo));
        const auto& c = campos[saldo];
        EXPECT_EQ(c["caption"], "Saldo");
        EXPECT_EQ(c["calculado"], true);
        EXPECT_EQ(c["estado"]["visivel"], true);
        EXPECT_EQ(c["estado"]["habilitado"], false);
        EXPECT_EQ(c["layout"]["grupoLinha"], grupo);
    }
    EXPECT_EQ(campos["NATURLCTOCTB"]["estado"]["visivel"], false);
    for (const char* oculto :
         {"CODIGOEMPRESA", "LCTOCONCILDEB", "LCTOCONCILCRED", "CODIGOUSUARIO", "DATAHORALCTOCTB",
          "CHAVEORIGEM", "ORIGEMDADO", "CODIGOESTABORI", "DESCRCONTACTBDEB", "DESCRCONTACTBCRED"}) {
        SCOPED_TRACE(oculto);
        EXPECT_EQ(campos[oculto]["visivel"], false);
        EXPECT_EQ(campos[oculto]["estado"]["visivel"], false);
    }
    for (const char* visivel : {"CHAVELCTOCTB", "DATALCTOCTB", "CONTACTBDEB", "COMPLHIST", "VALORLCTOCTB"})
        EXPECT_EQ(campos[visivel]["estado"]["visivel"], true) << visivel;
    // The balances while typing come from the screen's own method, at the entry's date.
    const auto estado = dm.ChamarMetodo("AtualizarEstadoFormularioAjax", {{"PCODIGOEMPRESA", 1},
                                                                          {"PCODIGOESTAB", 1},
                                                                          {"PCONTACTBDEB", 11},
                                                                          {"PCONTACTBCRED", 21},
                                                                          {"PDATALCTOCTB", "10/03/2024"}});
    EXPECT_EQ(estado["VALORDEBITO"], "10,00 D");
    EXPECT_EQ(estado["VALORCREDITO"], "10,00 C");
}

// A screen kept open in the session while the user selects another company: its web methods follow the
// selection as it is now, not the company the screen was opened with.
TEST_F(LctoCtbTelasWebTest, MetodosWebSeguemASelecaoAtual) {
    con.ExecuteDirect("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, NATURSALDO, CLASSIFCONTA, "
                      "DESCRCONTA) VALUES (2, 11, 2, 1, '1.01', 'Caixa')");
    auto& dm = Modulo();
    ASSERT_EQ(dm.GetCodigoEmpresaSelecao(), 1);
    const nlohmann::json estado{{"PCODIGOESTAB", 1}, {"PCONTACTBDEB", 11}, {"PDATALCTOCTB", "10/03/2024"}};
    const auto pedir = [&](int empresa) {
        auto args = estado;
        args["PCODIGOEMPRESA"] = empresa;
        return dm.ChamarMetodo("AtualizarEstadoFormularioAjax", args);
    };
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(2));
    EXPECT_EQ(pedir(2)["VALORDEBITO"], "0,00 D");
    EXPECT_THROW(pedir(1), fw::ESemAcessoEmpresa);
}

// The web form's layout of the entry and its four detail pages: cost-centre and activity lines of each side,
// linked by the side's account, the activity pages by their side's nature too.
TEST_F(LctoCtbTelasWebTest, LayoutEPaginasDeDetalheDaTelaWeb) {
    Entrada(1, 5, 7, Data(2024, 3, 10), 2, "");
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
        "CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, 5, 1, 101, 11, '2024-03-10', "
        "6, 1), (1, 5, 1, 102, 11, '2024-03-10', 4, 1), (1, 5, -1, 101, 21, '2024-03-10', 10, 1)");
    con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, DESCRCENTROCUSTO) VALUES "
                      "(1, 101, 'Loja'), (1, 102, 'Fábrica'), (2, 101, 'Outra empresa')");
    auto& dm = Modulo();

    using Opcional = std::optional<std::string>;
    struct CasoLayout {
        const char* campo;
        Opcional linha;
        Opcional nome;
        std::optional<int> colunas;
    };
    for (const auto& c :
         {CasoLayout{"TRANSCTB", "LINHA1", "Transação", 1}, CasoLayout{"CODIGOESTAB", "LINHA1", "Filial", 8},
          CasoLayout{"CODIGOORIGLCTOCTB", "", "", 6}, CasoLayout{"CONTACTBDEB", "GPDEBITO", "Debite", 10},
          CasoLayout{"VALORDEBITO", "GPDEBITO", "Saldo", std::nullopt},
          CasoLayout{"CONTACTBCRED", "GPCREDITO", "Credite", 10},
          CasoLayout{"COTACAOMOEDA", std::nullopt, std::nullopt, 8}}) {
        SCOPED_TRACE(c.campo);
        const auto* layout = dm.PegarLayoutWebCampo(c.campo);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->grupoLinha, c.linha);
        EXPECT_EQ(layout->grupoNome, c.nome);
        EXPECT_EQ(layout->colunas, c.colunas);
    }
    EXPECT_EQ(dm.PegarLayoutWebCampo("CODIGOESTAB")->grupoColuna, Opcional(""));
    EXPECT_EQ(dm.PegarLayoutWebCampo("CONTACTBDEB")->grupoColuna, std::nullopt);
    EXPECT_EQ(dm.PegarLayoutWebCampo("DATALCTOCTB")->depoisDe, "CODIGOESTAB");
    EXPECT_EQ(dm.PegarLayoutWebCampo("CODIGOLOTECTB")->depoisDe, "CODIGOORIGLCTOCTB");
    const auto* conta = dm.PegarLayoutWebCampo("CONTACTBCRED");
    EXPECT_EQ(conta->consultaClasse, "VornDCPlanoEspecCloud");
    EXPECT_EQ(conta->consultaCamposBusca,
              "DESCRCONTAAUX;CONTACTB;TIPOCONTAAUX;INSCRFEDERAL;DESCRCONTACLIFOR");
    EXPECT_EQ(conta->consultaCamposExibidos, "CONTACTB;DESCRCONTA;INSCRFEDERAL");
    auto& ds = dm.CDS();
    EXPECT_EQ(ds.FieldByName("VALORLCTOMOEDA").DisplayLabel(), "Valor da Cotação");
    EXPECT_EQ(ds.FieldByName("COTACAOMOEDA").DisplayFormat(), "#,##0.00000000");
    EXPECT_TRUE(ds.FieldByName("VALORCREDITO").Visible());

    struct CasoPagina {
        const char* nome;
        const char* classe;
        const char* titulo;
        const char* contaMestre;
        std::vector<std::pair<std::string, std::string>> fixos;
    };
    const std::vector<CasoPagina> paginas{
        {"TVornDMLctoGerDebitoCloud", "TVornDMLctoGerDebitoCloud", "Débitos Gerenciais", "CONTACTBDEB", {}},
        {"TVornDMLctoGerCreditoCloud",
         "TVornDMLctoGerCreditoCloud",
         "Créditos Gerenciais",
         "CONTACTBCRED",
         {}},
        {"debito", "TVornDMLctoAtivDiferenc", "Atividades - Débito", "CONTACTBDEB", {{"NATURLCTOCTB", "1"}}},
        {"credito",
         "TVornDMLctoAtivDiferenc",
         "Atividades - Crédito",
         "CONTACTBCRED",
         {{"NATURLCTOCTB", "-1"}}}};
    const auto declaradas = dm.PaginasDetalhe();
    ASSERT_EQ(declaradas.size(), paginas.size());
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        const auto& c = paginas[i];
        SCOPED_TRACE(c.nome);
        const auto& p = *declaradas[i].first;
        EXPECT_EQ(p.nome, c.nome);
        EXPECT_EQ(p.classe, c.classe);
        EXPECT_EQ(p.titulo, c.titulo);
        EXPECT_EQ(p.camposMestre,
                  (std::vector<std::string>{"CODIGOEMPRESA", "CHAVELCTOCTB", c.contaMestre, "DATALCTOCTB"}));
        EXPECT_EQ(p.camposDetalhe,
                  (std::vector<std::string>{"CODIGOEMPRESA", "CHAVELCTOCTB", "CONTACTB", "DATALCTOCTB"}));
        EXPECT_EQ(p.valoresFixos, c.fixos);
        // Made only when the page is opened.
        EXPECT_EQ(declaradas[i].second, nullptr);
    }

    // Each managerial page shows the lines of its side's account; a new line takes the entry and the account.
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(5)}));
    // Each centre reads with its company's description, and the page keeps its tab's caption once opened.
    struct CasoLinhas {
        const char* pagina;
        std::vector<std::string> centros;
        std::int64_t conta;
        const char* titulo;
    };
    for (const auto& c :
         {CasoLinhas{"TVornDMLctoGerDebitoCloud", {"101 Loja", "102 Fábrica"}, 11, "Débitos Gerenciais"},
          CasoLinhas{"TVornDMLctoGerCreditoCloud", {"101 Loja"}, 21, "Créditos Gerenciais"}}) {
        SCOPED_TRACE(c.pagina);
        auto* pagina = dm.DetalheDaPagina(c.pagina);
        ASSERT_NE(pagina, nullptr);
        EXPECT_EQ(pagina->Caption(), c.titulo);
        std::vector<std::string> centros;
        pagina->CDS().ForEach([&](fw::TnClientDataSet& l) {
            centros.push_back(l.FieldByName("CODIGOCENTROCUSTO").AsString() + " " +
                              l.FieldByName("DESCRCENTROCUSTO").AsString());
        });
        std::sort(centros.begin(), centros.end());
        EXPECT_EQ(centros, c.centros);
        EXPECT_TRUE(pagina->CDS().FieldByName("DESCRCENTROCUSTO").ReadOnly());
        pagina->CDS().Append();
        EXPECT_EQ(pagina->CDS().FieldByName("CHAVELCTOCTB").AsInt64(), 5);
        EXPECT_EQ(pagina->CDS().FieldByName("CONTACTB").AsInt64(), c.conta);
        EXPECT_EQ(pagina->CDS().FieldByName("DATALCTOCTB").AsData(), Data(2024, 3, 10));
        pagina->CDS().Cancel();
    }
    // An activity page writes its side's nature on a new line.
    auto* credito = dm.DetalheDaPagina("credito");
    ASSERT_NE(credito, nullptr);
    EXPECT_EQ(dm.DetalheDaPagina("debito")->NomeClasse(), credito->NomeClasse());
    credito->CDS().Append();
    EXPECT_EQ(credito->CDS().FieldByName("NATURLCTOCTB").AsInteger(), -1);
    EXPECT_EQ(credito->CDS().FieldByName("CONTACTB").AsInt64(), 21);
    credito->CDS().Cancel();

    // The grids beside the rows head their columns with captions and say which are shown.
    const auto ultimos = dm.PegarJsonConteudo()["grids"].at(0);
    ASSERT_EQ(ultimos["Caption"], "Últimos Lançamentos");
    nlohmann::json colunas = nlohmann::json::object();
    for (const auto& c : ultimos["colunas"])
        colunas[c["nome"].get<std::string>()] = {c["caption"], c["visivel"]};
    EXPECT_EQ(colunas["CHAVELCTOCTB"], nlohmann::json({"Sequência", true}));
    EXPECT_EQ(colunas["CODIGOEMPRESA"][1], false);
}

} // namespace
} // namespace vorn
