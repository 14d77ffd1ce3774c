// The standard chart configuration screen and the group-field configurator over a real database: proposed
// values on insert, enabled rules, the checks of a post in their order, the movement test of the person
// group, typing of classifications, the menu entry and the lookup twin.

#include "core/standard_chart/VornDMCfgPlanoPadrao_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/MensagensPlano.h"
#include "framework/accounting/VornCfgPlanoContasConfiguraFieldsGrupoMascaras_U.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/rules/RegrasCompiladas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace vorn {
namespace {

using fw::Variant;

using fw::teste::EsperarErroCampo;

// The tests drive the configuration screen as a user would: insert or edit a row, set fields,
// post, save. Tela opens the screen on an empty table, Preencher gives a row that passes the
// checks so that a test can spoil one value at a time, and TelaComPlanoGravado adds accounts to a
// saved configuration, which locks some fields and opens others. The person groups inserted in
// SetUp supply the client and supplier ranges that the chart's own range is checked against.
// Checks run on Post; Salvar is needed before SQL sees the row.
class CfgPlanoPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1 a sound group; 2 overlapping ranges; 3 no ranges; 4 an inverted supplier range.
        con.ExecuteDirect(
            "INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (1, 'Padrão', 100000, 199999, 200000, 299999), "
            "(2, 'Sobrepostos', 100, 199, 150, 299), (3, 'Vazio', NULL, NULL, NULL, NULL), "
            "(4, 'Invertido', 100000, 199999, 299999, 200000)");
        // The session takes ownership of the dialogs; the pointer kept here is valid only as long
        // as the session.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    TVornDMCfgPlanoPadrao& Tela() {
        auto& dm = dynamic_cast<TVornDMCfgPlanoPadrao&>(fw::CriarDM("TVornDMCfgPlanoPadrao"));
        dm.Abrir();
        return dm;
    }

    // A configuration every check accepts: chart range 1..99999, person group 1, mask 9.9.9.99.
    void Preencher(fw::TnClientDataSet& ds) {
        ds.FieldByName("DESCRPLANO").SetValue(Variant("Plano de teste"));
        // The range 1..99999 ends just below group 1's client range, which starts at 100000, so it
        // overlaps neither clients nor suppliers.
        ds.FieldByName("CONTAINICIAL").SetValue(Variant(std::int64_t{1}));
        ds.FieldByName("CONTAFINAL").SetValue(Variant(std::int64_t{99999}));
        ds.FieldByName("CODIGOGRUPESSOA").SetValue(Variant(1));
        ds.FieldByName("MASCGRUPO1").SetValue(Variant("9.9.9.99"));
    }

    // A saved configuration 1 with analytic accounts 1.1.2.01 and 2.1.1.01, open on the screen.
    TVornDMCfgPlanoPadrao& TelaComPlanoGravado() {
        // The configuration is saved first because the accounts belong to chart 1, the code an
        // empty table gives to its first row.
        auto& dm = Tela();
        dm.CDS().Insert();
        Preencher(dm.CDS());
        dm.CDS().Post();
        dm.Salvar();
        // Account 1 is the root of group 1, while group 2 has accounts but no root '2'. That
        // difference decides which masks are locked. Account 30 is synthetic and serves as a
        // refused supplier or client classification.
        con.ExecuteDirect(
            "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 1, 1, '1', 'Ativo'), (1, 10, 2, '1.1.2.01', 'Clientes'), "
            "(1, 20, 2, '2.1.1.01', 'Fornecedores'), (1, 30, 1, '2.1.1', 'Título')");
        // The accounts went in by direct SQL, behind the screen's back, so it has to read again
        // before its rules take them into account.
        dm.Refresh();
        return dm;
    }

    // Initialised from top to bottom and destroyed in reverse, so the session never outlives its
    // database.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(CfgPlanoPadraoTest, NovaConfiguracaoPropoeMascaraNaturezasETiposDosGrupos) {
    auto& dm = Tela();
    auto& ds = dm.CDS();
    ds.Insert();
    // Typing the first mask is what fills the other eight; the natures and types need no typing.
    ds.FieldByName("MASCGRUPO1").SetValue(Variant("9.9.99"));
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ds.FieldByName(fmt::format("MASCGRUPO{}", n)).AsString(), "9.9.99");
        // The nature alternates: 1 for odd groups and -1 for even ones.
        EXPECT_EQ(ds.FieldByName(fmt::format("NATURGRUPO{}", n)).AsInteger(), n % 2 == 1 ? 1 : -1);
        // Group 1 is proposed as type 1, group 2 as type 2 and groups 3 to 9 as type 3. Other
        // tests build on this when they create a duplicate by changing one group.
        EXPECT_EQ(ds.FieldByName(fmt::format("TIPOGRUPO{}", n)).AsInteger(), n == 1 ? 1 : n == 2 ? 2 : 3);
    }
    // The range is typed while inserting; the client and supplier accounts once the chart has accounts.
    EXPECT_FALSE(ds.FieldByName("CONTAINICIAL").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("CLASSIFCLIENTE").ReadOnly());
    EXPECT_TRUE(ds.FieldByName("CLASSIFCLIENTE").IsNull());
    EXPECT_EQ(ds.FieldByName("PLANOREFER").AsInteger(), 10);
    Preencher(ds);
    ds.Post();
    dm.Salvar();
    // The code was not typed; the first configuration of an empty table receives 1.
    EXPECT_EQ(ds.FieldByName("CODIGOPADRAO").AsInteger(), 1);
    // Groups 2..9 took group 1's first mask and keep it.
    EXPECT_EQ(sessao.SQL().PegarValorCampo("CFGPLANOPADRAO", "MASCGRUPO9").AsString(), "9.9.99");
}

TEST_F(CfgPlanoPadraoTest, MascaraDoGrupoComContaRaizNaoPodeMaisMudar) {
    auto& dm = TelaComPlanoGravado();
    auto& ds = dm.CDS();
    ds.Edit();
    // Account '1' exists as a root, so the mask of group 1 is fixed.
    EXPECT_TRUE(ds.FieldByName("MASCGRUPO1").ReadOnly());
    // The range is locked on a saved configuration, unlike during the insert.
    EXPECT_TRUE(ds.FieldByName("CONTAINICIAL").ReadOnly());
    EXPECT_FALSE(ds.FieldByName("CLASSIFCLIENTE").ReadOnly());
    EXPECT_FALSE(ds.FieldByName("MASCGRUPO2").ReadOnly());
    // The lock concerns the mask only: the nature of the same group can still change.
    EXPECT_FALSE(ds.FieldByName("NATURGRUPO1").ReadOnly());
    // A saved row keeps its masks: the proposal only fills what is empty.
    EXPECT_EQ(ds.FieldByName("MASCGRUPO2").AsString(), "9.9.9.99");
}

TEST_F(CfgPlanoPadraoTest, ConfiguradorDispoeERegeOsVinteESeteCampos) {
    for (const auto tipo : {fw::TnTipoPlanoConta::ntpcPadrao, fw::TnTipoPlanoConta::ntpcEspecifico}) {
        // The table name is the same for both variants, which shows that the screen named in the
        // rules follows the type passed in and not the declaration's table.
        fw::DeclaracaoTela d{.tabela = "CFGPLANOESPEC"};
        // The nested loops fix the order: mask, nature and type of group 1 come first, so index 3
        // is MASCGRUPO2.
        for (int n = 1; n <= 9; ++n)
            for (const char* prefixo : {"MASCGRUPO", "NATURGRUPO", "TIPOGRUPO"})
                d.campos.push_back({.nome = fmt::format("{}{}", prefixo, n),
                                    .definicao = fw::TnFieldDefinicao{.tipo = fw::TipoCampo::String}});
        // The rules are written into the declaration itself, which is read back below.
        fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras(d, tipo).Configurar();
        const bool padrao = tipo == fw::TnTipoPlanoConta::ntpcPadrao;
        const std::string tela = padrao ? "VornDMCfgPlanoPadrao" : "VornDMCfgPlanoEspec";
        for (const auto& c : d.campos) {
            SCOPED_TRACE(c.nome);
            const auto& r = c.definicao->regras;
            // The rules are plain text, so a mistake in one would otherwise appear only when a
            // screen compiles it.
            EXPECT_NO_THROW(fw::RegrasCompiladas::De(r));
            // Group 1's mask is the source the other masks are copied from, so it has no proposal
            // of its own.
            if (c.nome == "MASCGRUPO1")
                EXPECT_TRUE(r.valorProposto.empty());
            else
                EXPECT_NE(r.valorProposto.find("FORMSTATE(\"" + tela + "\")"), std::string::npos);
            // Masks have an enabled rule in both variants. Natures and types have one only in the
            // specific variant; in the standard variant they stay without a rule.
            const bool mascara = c.nome.starts_with("MASCGRUPO");
            EXPECT_EQ(r.habilitado.empty(), padrao && !mascara);
        }
        // Outside an insert the rule yields an empty text, so opening a saved row does not copy
        // group 1's mask.
        EXPECT_EQ(d.campos[3].definicao->regras.valorProposto,
                  fmt::format("IF( IGUAL ( FORMSTATE(\"{}\") , \"dsInsert\" ) , MASCGRUPO1 , \"\" )", tela));
    }
    // This declaration has one of the twenty-seven fields, and that one without a definition. The
    // configurator refuses it with an error instead of configuring part of the groups.
    fw::DeclaracaoTela d{.tabela = "CFGPLANOPADRAO", .campos = {{.nome = "MASCGRUPO1"}}};
    EXPECT_THROW(
        fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras(d, fw::TnTipoPlanoConta::ntpcPadrao).Configurar(),
        fw::ENError);

    // The field name is matched without regard to case. The digit picks the line and the prefix
    // the column, so naturgrupo7 lands on "Grupo 7" under "Natureza".
    const auto layout = fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::Layout("naturgrupo7");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->grupoNome, "GrupoMascaras");
    EXPECT_EQ(layout->grupoLinha, "Grupo 7");
    EXPECT_EQ(layout->grupoColuna, "Natureza");
    EXPECT_EQ(layout->colunas, 4);
    EXPECT_EQ(fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::Layout("TIPOGRUPO1")->grupoColuna, "Tipo");
    // Groups run from 1 to 9, so 0 is no group and gives no layout, as does a field without one of
    // the three prefixes.
    EXPECT_FALSE(fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::Layout("MASCGRUPO0"));
    EXPECT_FALSE(fw::TVornCfgPlanoContasConfiguraFieldsGrupoMascaras::Layout("CODIGODRE"));
}

TEST_F(CfgPlanoPadraoTest, MascarasComPrimeiroNivelDeUmDigitoEBemFormadas) {
    struct Caso {
        const char* mascara;
        std::string_view mensagem; // empty: accepted
    };
    // A mask needs a first level of one digit followed by a further level: "9" has no second level
    // and "99.9" has two digits in the first. An empty level in the middle or at the end is a
    // format error instead.
    const Caso casos[] = {
        {"9", fw::msg::VornSValidarPrimDigClassificacao},
        {"99.9", fw::msg::VornSValidarPrimDigClassificacao},
        {"9..9", fw::msg::VornSFormatoMascGrupoInvalido},
        {"9.9.", fw::msg::VornSFormatoMascGrupoInvalido},
        {"9.99.999", {}},
    };
    auto& dm = Tela();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mascara);
        dm.CDS().Insert();
        Preencher(dm.CDS());
        // Group 4 is set and not group 1, which shows that the check reaches the later groups and
        // reports the number of the one at fault.
        dm.CDS().FieldByName("MASCGRUPO4").SetValue(Variant(c.mascara));
        if (c.mensagem.empty()) {
            // The accepted mask is the last case, so the row left posted here does not get in the
            // way of another insert.
            EXPECT_NO_THROW(dm.CDS().Post());
            continue;
        }
        // The message has a placeholder for the group number. fmt::runtime is needed because the
        // format text comes from the table and is not a compile-time constant.
        EsperarErroCampo([&] { dm.CDS().Post(); }, "MASCGRUPO4", fmt::format(fmt::runtime(c.mensagem), 4));
        dm.CDS().Cancel();
    }
}

TEST_F(CfgPlanoPadraoTest, IntervalosDoGrupoEDoPlanoNaoSeSobrepoem) {
    struct Caso {
        int grupo;
        std::int64_t inicial;
        std::int64_t final;
        std::string campo;
        std::string mensagem; // empty: accepted
    };
    // In the second case the end, 150000, falls inside the client range 100000..199999. 500..400
    // touches no group range, so only its inversion is left to report. The cases that use 1..99
    // clear the group's own ranges, which leaves the group itself as the only thing to refuse.
    // Group 3 has no ranges at all, and its error is placed on the group field and not on the
    // range.
    const Caso casos[] = {
        // Supplier start 150 lies in the client range 100..199.
        {2, 1, 99, "CONTAINICIAL", std::string(fw::msg::VornSTestaIntEntContForCli)},
        {1, 1, 150000, "CONTAINICIAL", std::string(fw::msg::VornSTestaIntEntContCliFor)},
        {1, 500, 400, "CONTAINICIAL", std::string(fw::msg::VornSTestaIntContaInicialContaFinal)},
        // An inverted range inside another is an overlap first.
        {1, 150500, 150400, "CONTAINICIAL", std::string(fw::msg::VornSTestaIntEntContIniContCli)},
        {4, 1, 99, "CONTAINICIAL", std::string(fw::msg::VornSTestaIntervaloContaFornecedor)},
        {3, 1, 99, "CODIGOGRUPESSOA", std::string(kMsgGruPessoaSemIntervalos)},
        {1, 1, 99999, "", ""},
    };
    auto& dm = Tela();
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("grupo {} contas {}..{}", c.grupo, c.inicial, c.final));
        auto& ds = dm.CDS();
        ds.Insert();
        Preencher(ds);
        // These three values replace the valid ones from Preencher, so the remaining fields cannot
        // cause the refusal.
        ds.FieldByName("CODIGOGRUPESSOA").SetValue(Variant(c.grupo));
        ds.FieldByName("CONTAINICIAL").SetValue(Variant(c.inicial));
        ds.FieldByName("CONTAFINAL").SetValue(Variant(c.final));
        if (c.mensagem.empty()) {
            EXPECT_NO_THROW(ds.Post());
            continue;
        }
        EsperarErroCampo([&] { ds.Post(); }, c.campo, c.mensagem);
        ds.Cancel();
    }
    // The cached ranges follow the group of the row.
    dm.CDS().Edit();
    EXPECT_EQ(dm.GetIntervaloMinFor(), 200000);
    // The group changes in the open row only, without a post, and the next reads must already
    // return group 2's limits.
    dm.CDS().FieldByName("CODIGOGRUPESSOA").SetValue(Variant(2));
    EXPECT_EQ(dm.GetIntervaloMinFor(), 150);
    EXPECT_EQ(dm.GetIntervaloMaxCli(), 199);
}

TEST_F(CfgPlanoPadraoTest, PlanoGravadoNaoMudaIntervaloEClassificacoesSaoContasAnaliticas) {
    auto& dm = TelaComPlanoGravado();
    auto& ds = dm.CDS();
    // Changing either end is refused, and both refusals are reported on CONTAINICIAL, also when
    // CONTAFINAL was the one changed.
    for (const char* campo : {"CONTAINICIAL", "CONTAFINAL"}) {
        SCOPED_TRACE(campo);
        ds.Edit();
        // The fields are read-only for typing here, so the value goes in through GravarAutomatico
        // to reach the check on Post. Both 50..99999 and 1..50 would be valid ranges, so the
        // change itself is what is refused.
        fw::GravarAutomatico(ds.FieldByName(campo), Variant(std::int64_t{50}));
        EsperarErroCampo([&] { ds.Post(); }, "CONTAINICIAL",
                         fw::msg::VornSCfgPlanoPadraoValIntContaPlanoEspec);
        ds.Cancel();
    }
    struct Caso {
        const char* campo;
        const char* classificacao;
        std::string_view mensagem;
    };
    const Caso casos[] = {
        {"CLASSIFCLIENTE", "2.1.1", fw::msg::VornSCfgPlanosValClassifCli},    // synthetic
        {"CLASSIFCLIENTE", "1.1.2.02", fw::msg::VornSCfgPlanosValClassifCli}, // missing
        {"CLASSIFFORNEC", "1.1.2.02", fw::msg::VornSCfgPlanosValClassifFor},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classificacao);
        ds.Edit();
        ds.FieldByName(c.campo).SetValue(Variant(c.classificacao));
        EsperarErroCampo([&] { ds.Post(); }, c.campo, c.mensagem);
        ds.Cancel();
    }
    // Both classifications now match analytic accounts, 10 and 20, so the post passes.
    ds.Edit();
    ds.FieldByName("CLASSIFCLIENTE").SetValue(Variant("1.1.2.01"));
    ds.FieldByName("CLASSIFFORNEC").SetValue(Variant("2.1.1.01"));
    ds.Post();
    dm.Salvar();
    EXPECT_EQ(sessao.SQL().PegarValorCampo("CFGPLANOPADRAO", "CLASSIFFORNEC").AsString(), "2.1.1.01");
}

TEST_F(CfgPlanoPadraoTest, DemonstracoesDistintasETiposDeGrupoUnicos) {
    struct Caso {
        std::vector<std::pair<const char*, int>> valores;
        std::string campo;
        std::string mensagem;
    };
    const std::string diferente(fw::msg::VornSRelacDemonstContabDiferente);
    const std::string ativo = "Existe mais de um grupo cujo tipo foi definido com Ativo! Verifique...";
    const std::string passivo = "Existe mais de um grupo cujo tipo foi definido com Passivo! Verifique...";
    // With equal statement codes the error falls on the second of the pair, for example CODIGODVA
    // when it equals CODIGODRE. The group cases count on the proposed types: group 2 is already 2,
    // so setting group 3 to 2 makes the duplicate. Type errors are placed on TIPOGRUPO1 whichever
    // groups clash. In the accepted case groups 1 and 2 both become 3, so a chart with no group of
    // type 1 or 2 passes and type 3 may repeat.
    const Caso casos[] = {
        {{{"CODIGODRE", 5}, {"CODIGODVA", 5}}, "CODIGODVA", diferente},
        {{{"CODIGODRE", 5}, {"CODIGODRA", 5}}, "CODIGODRA", diferente},
        {{{"CODIGODOAR", 6}, {"CODIGODLPA", 6}, {"CODIGODRE", 7}}, "CODIGODLPA", diferente},
        // Two asset groups, none of them group 1, no liability group at all.
        {{{"TIPOGRUPO1", 3}, {"TIPOGRUPO2", 3}, {"TIPOGRUPO3", 1}, {"TIPOGRUPO4", 1}}, "TIPOGRUPO1", ativo},
        {{{"TIPOGRUPO3", 2}}, "TIPOGRUPO1", passivo},
        // The asset test comes first.
        {{{"TIPOGRUPO3", 2}, {"TIPOGRUPO4", 1}}, "TIPOGRUPO1", ativo},
        {{{"CODIGODRE", 5}, {"CODIGODVA", 6}, {"TIPOGRUPO1", 3}, {"TIPOGRUPO2", 3}}, "", ""},
    };
    auto& dm = Tela();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo + " " + c.mensagem);
        auto& ds = dm.CDS();
        ds.Insert();
        // The case's values are set after this, over the valid row and the proposed types.
        Preencher(ds);
        for (const auto& [campo, valor] : c.valores)
            ds.FieldByName(campo).SetValue(Variant(valor));
        if (c.mensagem.empty()) {
            EXPECT_NO_THROW(ds.Post());
            continue;
        }
        EsperarErroCampo([&] { ds.Post(); }, c.campo, c.mensagem);
        ds.Cancel();
    }
}

TEST_F(CfgPlanoPadraoTest, GrupoDePessoasNaoMudaComContasClienteMovimentadasNasEmpresasDoPlano) {
    auto& dm = TelaComPlanoGravado();
    auto& ds = dm.CDS();
    ds.Edit();
    ds.FieldByName("CLASSIFCLIENTE").SetValue(Variant("1.1.2.01"));
    ds.Post();
    dm.Salvar();
    // Company 1 follows the chart, company 2 does not; both hold a client account above the chart's range.
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, NULL)");
    // The entries belong to another library: the least of them when no linked library declares them.
    if (fw::ColunasNoBanco(con, "LCTOCTB").empty())
        con.ExecuteDirect(
            "CREATE TABLE LCTOCTB (CODIGOEMPRESA SMALLINT NOT NULL, CHAVELCTOCTB BIGINT NOT NULL, "
            "CONTACTBDEB BIGINT, CONTACTBCRED BIGINT, PRIMARY KEY (CODIGOEMPRESA, CHAVELCTOCTB))");
    // Account 100001 lies above the chart's last account, 99999, and inside group 1's client
    // range. Both companies get it, so only the entries and the link to the chart tell them apart.
    for (int empresa : {1, 2})
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
            "VALUES (:e, 100001, '1.1.2.01', 'Cliente A', 2)",
            {Variant(empresa)});
    // Group 4 has the same client range as group 1 and only its supplier range is inverted. A post
    // that gets past the movement test therefore always fails on that range, which tells which
    // check spoke.
    const auto trocarGrupo = [&] {
        ds.Edit();
        ds.FieldByName("CODIGOGRUPESSOA").SetValue(Variant(4));
    };
    // Entries only in the company that does not follow the chart: the group may change (and the next check,
    // of group 4's inverted supplier range, speaks).
    con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED) "
                      "VALUES (2, 1, 100001, 10)");
    trocarGrupo();
    EsperarErroCampo([&] { ds.Post(); }, "CONTAINICIAL", fw::msg::VornSTestaIntervaloContaFornecedor);
    // The row goes back to group 1, so the second attempt is again a change of group.
    ds.Cancel();

    // Company 1 follows the chart, and its entry uses the client account on the credit side. The
    // movement test now stops the change before the range check is reached.
    con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED) "
                      "VALUES (1, 1, 10, 100001)");
    trocarGrupo();
    try {
        ds.Post();
        ADD_FAILURE() << "grupo trocado com movimento";
    } catch (const fw::EnField& e) {
        // The movement error is a plain one and not tied to a field. This handler catches the
        // range error that would appear if the order of the checks changed.
        ADD_FAILURE() << "erro de campo em vez do erro do movimento: " << e.what();
    } catch (const fw::ENError& e) {
        // The message lists the companies with movement. Company 2 has an entry too but is left
        // out because it does not follow the chart.
        EXPECT_EQ(
            std::string(e.what()),
            fmt::format(fmt::runtime(fw::msg::VornSEmpresaTemCadastroCliForComMovPadrao), "Empresas: \r\n1"));
    }
    ds.Cancel();
}

TEST_F(CfgPlanoPadraoTest, ClassificacoesDigitadasSeguemAMascaraDoGrupo) {
    auto& dm = TelaComPlanoGravado();
    auto& ds = dm.CDS();
    ds.Edit();
    // The mask is changed in the open row only, and the lookups below must already use it.
    ds.FieldByName("MASCGRUPO2").SetValue(Variant("9.99.999"));
    // The first digit selects the group, so "1.1" gets group 1's mask. Text that starts with 0 or
    // is empty belongs to no group and gets an empty mask.
    EXPECT_EQ(dm.PegarMascaraGrupo("1.1"), "9.9.9.99");
    EXPECT_EQ(dm.PegarMascaraGrupo("2"), "9.99.999");
    EXPECT_EQ(dm.PegarMascaraGrupo("0.1"), "");
    EXPECT_EQ(dm.PegarMascaraGrupo(""), "");

    ds.FieldByName("CLASSIFCLIENTE").SetText("11201");
    EXPECT_EQ(ds.FieldByName("CLASSIFCLIENTE").AsString(), "1.1.2.01");
    // Levels shorter than the mask are filled with zeros on the left: under 9.99.999, 2.1.1
    // becomes 2.01.001.
    ds.FieldByName("CLASSIFFORNEC").SetText("2.1.1");
    EXPECT_EQ(ds.FieldByName("CLASSIFFORNEC").AsString(), "2.01.001");
    // No group has the digit 0, so there is no mask and the text stays as typed.
    ds.FieldByName("CLASSIFFORNEC").SetText("0.5");
    EXPECT_EQ(ds.FieldByName("CLASSIFFORNEC").AsString(), "0.5");
    // Cancelling restores group 2's saved mask. The texts used below are empty or start with 1, so
    // they depend on group 1's mask only.
    ds.Cancel();

    // Digits of both keyboards, the decimal keys and comma go to the digit control; other keys change
    // nothing.
    struct Caso {
        std::uint16_t tecla;
        char32_t caractere; // 0: the key is ignored
    };
    const Caso casos[] = {{0x30, U'0'}, {0x39, U'9'}, {0x60, U'0'}, {0x69, U'9'}, {0x6E, U'.'}, {0xBE, U'.'},
                          {0xC2, U'.'}, {0xBC, U','}, {0x41, 0},    {0x0D, 0},    {0x08, 0},    {0x6D, 0}};
    // The starting texts cover an empty field, a single level, a last level that is half filled
    // and a text ending on a full level.
    for (const char* antes : {"", "1", "1.1.2.0", "1.1"}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(fmt::format("{:#x} {}", c.tecla, antes));
            // The expected text comes from the shared digit control, so this loop tests the
            // translation of the key and the choice of mask. The result of the control itself is
            // pinned by the literal check after the loop.
            const std::string esperado =
                c.caractere
                    ? fw::ControlarDigitoClassificacao(c.caractere, antes, dm.PegarMascaraGrupo(antes))
                    : std::string(antes);
            EXPECT_EQ(dm.ClassifClienteDoKeyUp(c.tecla, antes), esperado);
            EXPECT_EQ(dm.ClassifFornecedorDoKeyUp(c.tecla, antes), esperado);
        }
    }
    EXPECT_EQ(dm.ClassifClienteDoKeyUp(0x32, "1.1.2.0"), "1.1.2.02");
}

TEST_F(CfgPlanoPadraoTest, MenuEConsultaDasConfiguracoes) {
    const auto* d = fw::AcharClasse("TVornDMCfgPlanoPadrao");
    ASSERT_NE(d, nullptr);
    fw::ListaAcoes acoes;
    // The action is generated from the class registration, without opening the screen.
    d->gerarPrincAction(acoes, {1});
    ASSERT_EQ(acoes.size(), 1u);
    EXPECT_EQ(acoes[0].nome, "actTVornDMCfgPlanoPadrao");
    EXPECT_EQ(acoes[0].categoria, "10 Cadastros\\20 Plano de Contas Padrão");
    EXPECT_EQ(acoes[0].caption, "Configuração");
    EXPECT_EQ(acoes[0].ordem, 20);
    EXPECT_EQ(fw::CriarDM("TVornDMCfgPlanoPadrao").PegarTipoObjeto(), 1);

    // The rows are inserted with code 2 first, so finding "Primeiro" at the top shows that the
    // lookup sorts them.
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (2, 'Segundo'), (1, 'Primeiro')");
    auto& dc = dynamic_cast<fw::TnDCClientDataSet&>(fw::CriarDM("TVornDCCfgPlanoPadrao"));
    // The lookup reports object type 2, whereas the configuration screen reports 1.
    EXPECT_EQ(dc.PegarTipoObjeto(), 2);
    dc.Abrir();
    ASSERT_EQ(dc.CDS().RecordCount(), 2);
    dc.CDS().First();
    EXPECT_EQ(dc.CDS().FieldByName("DESCRPLANO").AsString(), "Primeiro");
    // The lookup serves for reading only and refuses to enter edit mode.
    EXPECT_THROW(dc.CDS().Edit(), fw::ENError);
    // A row written elsewhere without its groups still opens for editing.
    auto& dm = Tela();
    dm.CDS().First();
    EXPECT_NO_THROW(dm.CDS().Edit());
    // Proposals belong to an insert: editing a row whose groups are empty leaves them empty.
    EXPECT_TRUE(dm.CDS().FieldByName("NATURGRUPO2").IsNull());
    dm.CDS().Cancel();
}

} // namespace
} // namespace vorn
