// The company chart lookup: its display text, the description search (accent- and case-free, with the
// synthetic ancestors of every match) and the web variant's tax-id search; SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "company_chart/VornDCPlanoEspec_U.h"
#include "company_chart/tests/BaseConsultasPlano.h"
#include "framework/dm/FiltroTela.h"
#include "framework/session/AcessoEmpresas.h"

#include <nlohmann/json.hpp>
#include <set>

namespace fw::teste {
namespace {

using vorn::InscricaoFederalDaBusca;
using vorn::TVornDCPlanoEspec;
using vorn::TVornDCPlanoEspecCloud;

class VornDCPlanoEspecTest : public BaseConsultasPlano {
protected:
    void SetUp() override {
        BaseConsultasPlano::SetUp();
        Conta(1, 1, 1, "1", "ATIVO");
        Conta(1, 2, 1, "1.1", "Ativo Circulante");
        Conta(1, 3, 1, "1.1.1", "Disponível");
        Conta(1, 4, 2, "1.1.1.01", "Caixa Geral");
        Conta(1, 5, 2, "1.1.1.02", "Banco Conta Movimento");
        // Begins with "1.1.1" but is no descendant of it.
        Conta(1, 6, 1, "1.1.10", "Ações em Tesouraria");
        Conta(1, 7, 2, "1.1.10.01", "Ações da Petrobras");
        Conta(1, 8, 1, "2", "PASSIVO");
        Conta(1, 9, 1, "2.1", "Passivo Circulante");
        Conta(1, 10, 1, "2.1.1", "Fornecedores");
        Conta(1, 11, 2, "2.1.1.01", "Fornecedor D'Ávila");
        Conta(1, 12, 1, "2.1.2", "Obrigações Trabalhistas");
        Conta(1, 13, 2, "2.1.2.01", "Salários a Pagar");
        Conta(1, 14, 2, "2.1.2.02", "INSS a Recolher");
        // Another company's account of the same name is never listed.
        Conta(2, 4, 2, "1.1.1.01", "Caixa Geral");
    }

    // Opens the lookup with the filter the framework builds for "contains `texto`" on the field.
    Textos Buscar(TVornDCPlanoEspec& dm, const std::string& campo, const std::string& texto) {
        FiltroTela filtro;
        AdicionarCondicao(sessao, dm, filtro, dm.CDS().FieldByName(campo), OperadorFiltro::Contem,
                          Variant(texto));
        dm.FetchRegistros(filtro.texto, {}, filtro.valores);
        return Ordenado(Coluna(dm.CDS(), "CLASSIFCONTA"));
    }
};

TEST_F(VornDCPlanoEspecTest, TextoDeExibicaoJuntaClassificacaoTipoEDescricao) {
    auto& dm = CriarDMComo<TVornDCPlanoEspec>("TVornDCPlanoEspec");
    EXPECT_EQ(dm.PegarTipoObjeto(), 2);
    EXPECT_EQ(dm.PegarVerificaSelecao(), "CodigoEmpresa");
    dm.Abrir();
    auto& cds = dm.CDS();
    EXPECT_EQ(cds.RecordCount(), 14);
    ASSERT_TRUE(cds.Locate("CONTACTB", {4}));
    EXPECT_EQ(cds.FieldByName("DESCRCONTAAUX").AsString(), "1.1.1.01  .  Caixa Geral");
    EXPECT_EQ(cds.FieldByName("DESCRCONTAAUX").DisplayText(), "1.1.1.01     Caixa Geral");
    EXPECT_EQ(cds.FieldByName("TIPOCONTAAUX").AsString(), "A");
    EXPECT_EQ(cds.FieldByName("DESCRCONTA").AsString(), "Caixa Geral");
    ASSERT_TRUE(cds.Locate("CONTACTB", {3}));
    EXPECT_EQ(cds.FieldByName("DESCRCONTAAUX").AsString(), "1.1.1     Disponível");
    EXPECT_EQ(cds.FieldByName("TIPOCONTAAUX").AsString(), "S");

    // Ordered by the display text, every synthetic account comes right before its descendants.
    cds.SetIndexFieldNames("CODIGOEMPRESA;DESCRCONTAAUX");
    EXPECT_EQ(Coluna(cds, "CLASSIFCONTA"),
              (Textos{"1", "1.1", "1.1.1", "1.1.1.01", "1.1.1.02", "1.1.10", "1.1.10.01", "2", "2.1", "2.1.1",
                      "2.1.1.01", "2.1.2", "2.1.2.01", "2.1.2.02"}));
}

TEST_F(VornDCPlanoEspecTest, ContaAlteradaEmOutraTelaChegaComONovoTextoAoAtualizar) {
    auto& dm = CriarDMComo<TVornDCPlanoEspec>("TVornDCPlanoEspec");
    dm.Abrir();
    Sql("UPDATE PLANOESPEC SET CLASSIFCONTA = '1.1.1.09', DESCRCONTA = 'Caixa Filial' WHERE CODIGOEMPRESA = "
        "1 "
        "AND CONTACTB = 4");
    Sql("UPDATE PLANOESPEC SET TIPOCONTA = 1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 5");
    InstanciasAtuais().AtualizarDM("TVornDCPlanoEspec");
    auto& cds = dm.CDS();
    ASSERT_TRUE(cds.Locate("CONTACTB", {4}));
    EXPECT_EQ(cds.FieldByName("DESCRCONTAAUX").AsString(), "1.1.1.09  .  Caixa Filial");
    ASSERT_TRUE(cds.Locate("CONTACTB", {5}));
    EXPECT_EQ(cds.FieldByName("DESCRCONTAAUX").AsString(), "1.1.1.02     Banco Conta Movimento");
}

struct CasoBusca {
    const char* campo;
    const char* texto;
    Textos classificacoes;
};

TEST_F(VornDCPlanoEspecTest, BuscaPorDescricaoListaAsContasEncontradasESeusAncestraisSinteticos) {
    const CasoBusca casos[] = {
        {"DESCRCONTAAUX", "caixa", {"1", "1.1", "1.1.1", "1.1.1.01"}},
        // Accents and case do not matter, on either side.
        {"DESCRCONTA", "CAIXA GERAL", {"1", "1.1", "1.1.1", "1.1.1.01"}},
        {"DESCRCONTAAUX", "salario", {"2", "2.1", "2.1.2", "2.1.2.01"}},
        {"DESCRCONTAAUX", "SALÁRIOS", {"2", "2.1", "2.1.2", "2.1.2.01"}},
        // A synthetic account that matches is listed itself, with its ancestors; "1.1.1" is not an
        // ancestor of "1.1.10".
        {"DESCRCONTAAUX", "acoes da", {"1", "1.1", "1.1.10", "1.1.10.01"}},
        {"DESCRCONTAAUX", "tesouraria", {"1", "1.1", "1.1.10"}},
        {"DESCRCONTAAUX", "obrigações", {"2", "2.1", "2.1.2"}},
        // An apostrophe is part of the term, not of the statement.
        {"DESCRCONTAAUX", "d'ávila", {"2", "2.1", "2.1.1", "2.1.1.01"}},
        {"DESCRCONTAAUX", "' OR 1=1 --", {}},
        // LIKE's wildcards typed by the user are taken literally.
        {"DESCRCONTAAUX", "_", {}},
        {"DESCRCONTAAUX", "a pagar", {"2", "2.1", "2.1.2", "2.1.2.01"}},
        {"DESCRCONTAAUX", "inexistente", {}},
    };
    auto& dm = CriarDMComo<TVornDCPlanoEspec>("TVornDCPlanoEspec");
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.campo) + " contém " + caso.texto + " em " + NomeBancoTeste());
        EXPECT_EQ(Buscar(dm, caso.campo, caso.texto), caso.classificacoes);
    }
}

TEST_F(VornDCPlanoEspecTest, FiltroSemTermoEntrePercentuaisVaiAoFrameworkComoVeio) {
    auto& dm = CriarDMComo<TVornDCPlanoEspec>("TVornDCPlanoEspec");
    // A single "%": the framework's own LIKE, which lists only the accounts themselves.
    dm.FetchRegistros("UPPER(T_T.DESCRCONTA) LIKE UPPER(:pD)", {}, {Variant("caixa%")});
    EXPECT_EQ(Coluna(dm.CDS(), "CLASSIFCONTA"), Textos{"1.1.1.01"});
    // No term between the two: every account of the company.
    dm.FetchRegistros("UPPER(T_T.DESCRCONTA) LIKE UPPER(:pD)", {}, {Variant("%%")});
    EXPECT_EQ(dm.CDS().RecordCount(), 14);
    // No description in the filter at all.
    dm.FetchRegistros("T_T.CONTACTB = :pC", {}, {Variant(11)});
    EXPECT_EQ(Coluna(dm.CDS(), "CLASSIFCONTA"), Textos{"2.1.1.01"});
}

TEST_F(VornDCPlanoEspecTest, SemFiltrarEmpresaListaTodasAsEmpresas) {
    sessao.Selecao().DeletarParam("CodigoEmpresa");
    auto& dm = CriarDMComo<TVornDCPlanoEspec>("TVornDCPlanoEspecSemFiltrarEmpresa");
    EXPECT_EQ(dm.PegarVerificaSelecao(), "");
    dm.Abrir();
    EXPECT_EQ(dm.CDS().RecordCount(), 15);
    // The description search then keeps each company's own ancestors.
    EXPECT_EQ(Buscar(dm, "DESCRCONTAAUX", "caixa"), (Textos{"1", "1.1", "1.1.1", "1.1.1.01", "1.1.1.01"}));
}

// A caller that names the rows' company itself (a grid describing another company's codes) sets its own
// selection, which the lookup keeps over the session's.
TEST_F(VornDCPlanoEspecTest, SelecaoDoChamadorValeSobreADaSessao) {
    auto& dm = CriarDMComo<TVornDCPlanoEspec>("TVornDCPlanoEspec");
    dm.SetVerificaSelecaoManual("");
    EXPECT_EQ(dm.PegarVerificaSelecao(), "");
    FiltroTela filtro;
    AdicionarCondicao(sessao, dm, filtro, dm.CDS().FieldByName("CODIGOEMPRESA"), OperadorFiltro::Igual,
                      Variant(2));
    dm.LerPagina(filtro.texto, filtro.valores, {}, 0, 10);
    EXPECT_EQ(Coluna(dm.CDS(), "CONTACTB"), Textos{"4"});
}

TEST_F(VornDCPlanoEspecTest, ModulosDoEscritorioListamAsEmpresasDoEscritorioSemSelecao) {
    sessao.GetPersonalizacao().SetModulos({1, 7});
    Sql("INSERT INTO ESCRITORIO (CODIGOESCRIT, CODIGOEMPRESA) VALUES (1, 2)");
    sessao.Selecao().DeletarParam("CodigoEmpresa");
    auto& dm = CriarDMComo<TVornDCPlanoEspec>("TVornDCPlanoEspec");
    EXPECT_EQ(dm.PegarVerificaSelecao(), "");
    dm.Abrir();
    EXPECT_EQ(Coluna(dm.CDS(), "CODIGOEMPRESA"), Textos{"2"});
    EXPECT_EQ(dm.CDS().FindField("TIPOCONTROLECONTABIL"), nullptr);
}

TEST_F(VornDCPlanoEspecTest, AcoesDeMenuPorModulo) {
    struct Caso {
        const char* classe;
        std::set<int> modulos;
        const char* categoria;
        const char* caption;
        int ordem;
        bool controlaDireito;
        const char* selecao;
    };
    const Caso casos[] = {
        {"TVornDCPlanoEspec",
         {1},
         "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
         "Plano de Contas Específico",
         6,
         false,
         "CodigoEmpresa"},
        {"TVornDCPlanoEspec",
         {7},
         "01 Cadastros\\00 Consultas\\05 Contabilidade",
         "Plano de Contas Específico",
         10,
         true,
         ""},
        {"TVornDCPlanoEspec",
         {0},
         "05 Utilitários\\121 Produtos e Serviços",
         "Manutenção Conta Contábil",
         15,
         false,
         "CodigoEmpresa"},
        {"TVornDCPlanoEspecSemFiltrarEmpresa",
         {6},
         "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade",
         "Plano de Contas Específico",
         20,
         false,
         ""},
        {"TVornDCPlanoEspecCloud",
         {1},
         "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
         "Plano de Contas Específico",
         6,
         false,
         "CodigoEmpresa"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        ListaAcoes acoes;
        AcharClasse(caso.classe)->gerarPrincAction(acoes, caso.modulos);
        ASSERT_EQ(acoes.size(), 1u);
        EXPECT_EQ(acoes[0].nome, std::string("act") + caso.classe);
        EXPECT_EQ(acoes[0].categoria, caso.categoria);
        EXPECT_EQ(acoes[0].caption, caso.caption);
        EXPECT_EQ(acoes[0].ordem, caso.ordem);
        EXPECT_EQ(acoes[0].controlaDireito, caso.controlaDireito);
        EXPECT_FALSE(acoes[0].criarMenu);
        EXPECT_EQ(acoes[0].verificaSelecao, caso.selecao);
    }
    ListaAcoes nenhuma;
    AcharClasse("TVornDCPlanoEspecCloud")->gerarPrincAction(nenhuma, {4});
    EXPECT_TRUE(nenhuma.empty());
}

// ---- Web variant: tax-id search ----

// Person 1 (CNPJ 11.222.333/0001-81) has client account 100 and supplier account 201 in the standard
// chart's group 3, which company 1 follows; 201 is not in the chart yet. Person 2 (a CPF) has no codes.
// Company 2 keeps its own codes: person 1 is its client 510.
class VornDCPlanoEspecCloudTest : public VornDCPlanoEspecTest {
protected:
    void SetUp() override {
        VornDCPlanoEspecTest::SetUp();
        sessao.SetModo(ModoExecucao::Web);
        Sql("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
            "INTCONTAFORINI, INTCONTAFORFIM) VALUES (3, 'Geral', 100, 199, 200, 299)");
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CODIGOGRUPESSOA, CLASSIFCLIENTE, "
            "CLASSIFFORNEC) "
            "VALUES (1, 'Padrão', 3, '1.1.1.02', '2.1.1.01')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
        Sql("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
        Sql("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (2, '0')");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE) VALUES (2, '1.1.1.01')");
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (1, 'Padaria D''Ávila', "
            "'11.222.333/0001-81')");
        Sql("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (2, 'Ana Reis', "
            "'529.982.247-25')");
        Sql("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES "
            "(3, 1, 100, 201)");
        Sql("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES "
            "(3, 2, 0, 0)");
        Sql("INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (2, 1, 510)");
        Conta(1, 100, 2, "1.1.1.02", "Padaria D'Ávila");
        Conta(2, 510, 2, "1.1.1.01", "Padaria D'Ávila");
    }

    std::int64_t QtdContas() { return sessao.SQL().PegarQtdRegistro("PLANOESPEC"); }
    std::int64_t QtdContasDaEmpresa(int empresa) {
        return sessao.SQL().PegarQtdRegistro("PLANOESPEC", "CODIGOEMPRESA = :p", {Variant(empresa)});
    }

    // The lookup opened with the web client's filter: company, and tax id and description alternatives.
    void Filtrar(TVornDCPlanoEspecCloud& dm, int empresa, const std::string& inscricao,
                 const std::string& descricao = {}) {
        FiltroTela filtro;
        auto& cds = dm.CDS();
        AdicionarCondicao(sessao, dm, filtro, cds.FieldByName("CODIGOEMPRESA"), OperadorFiltro::Igual,
                          Variant(empresa));
        AdicionarCondicao(sessao, dm, filtro, cds.FieldByName("INSCRFEDERAL"), OperadorFiltro::Contem,
                          Variant(inscricao));
        if (!descricao.empty())
            AdicionarCondicao(sessao, dm, filtro, cds.FieldByName("DESCRCONTAAUX"), OperadorFiltro::Contem,
                              Variant(descricao));
        dm.FetchRegistros(filtro.texto, {}, filtro.valores);
    }

    static Textos ContasEOrigem(TnClientDataSet& cds) {
        Textos linhas;
        cds.ForEach([&](TnClientDataSet& d) {
            linhas.push_back(d.FieldByName("CODIGOEMPRESA").AsString() + "|" +
                             d.FieldByName("CONTACTB").AsString() + "|" +
                             d.FieldByName("DESCRCONTACLIFOR").AsString());
        });
        return linhas;
    }
};

TEST_F(VornDCPlanoEspecCloudTest, InscricaoFederalNormalizada) {
    EXPECT_EQ(InscricaoFederalDaBusca("11222333000181"), "11.222.333/0001-81");
    EXPECT_EQ(InscricaoFederalDaBusca("11.222.333/0001-81"), "11.222.333/0001-81");
    EXPECT_EQ(InscricaoFederalDaBusca("52998224725"), "529.982.247-25");
    EXPECT_EQ(InscricaoFederalDaBusca("11222333000182"), "");
    EXPECT_EQ(InscricaoFederalDaBusca("123"), "");
}

TEST_F(VornDCPlanoEspecCloudTest, CnpjSemPontuacaoAchaAsContasDaPessoaSemCriarNenhuma) {
    auto& dm = CriarDMComo<TVornDCPlanoEspecCloud>("TVornDCPlanoEspecCloud");
    const auto antes = QtdContas();
    Filtrar(dm, 1, "11222333000181");
    EXPECT_EQ(ContasEOrigem(dm.CDS()), Textos{"1|100|Conta Cliente"});
    EXPECT_EQ(QtdContas(), antes); // supplier account 201 is not created by a search

    // With a description alternative: the accounts found by either, the description's with their ancestors.
    Filtrar(dm, 1, "11222333000181", "caixa");
    EXPECT_EQ(ContasEOrigem(dm.CDS()), (Textos{"1|1|", "1|2|", "1|3|", "1|4|", "1|100|Conta Cliente"}));

    // The company keeping its own codes finds them in PESSOACONTACTB (the lookup lists the selected
    // company's chart).
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(2));
    Filtrar(dm, 2, "11.222.333/0001-81");
    EXPECT_EQ(ContasEOrigem(dm.CDS()), Textos{"2|510|Conta Cliente"});

    // An invalid tax id builds no part: the framework's own filter, which finds nothing.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    Filtrar(dm, 1, "11222333000182");
    EXPECT_TRUE(dm.CDS().IsEmpty());
}

// The web lookup reads a page of the search (what the browser's dialog shows): the person's accounts are
// counted, and every row carries its person's tax id, with or without a search.
TEST_F(VornDCPlanoEspecCloudTest, PaginaDaConsultaWebTrazAInscricaoDaPessoa) {
    auto& dm = CriarDMComo<TVornDCPlanoEspecCloud>("TVornDCPlanoEspecCloud");
    const auto pagina = [&](const std::string& inscricao) {
        FiltroTela filtro;
        if (!inscricao.empty())
            AdicionarCondicao(sessao, dm, filtro, dm.CDS().FieldByName("INSCRFEDERAL"),
                              OperadorFiltro::Contem, Variant(inscricao));
        return dm.LerPagina(filtro.texto, filtro.valores, {}, 0, 50);
    };
    const auto linha = [&](std::int64_t conta) {
        std::string texto;
        dm.CDS().ForEach([&](TnClientDataSet& d) {
            if (d.FieldByName("CONTACTB").AsInt64() == conta)
                texto = d.FieldByName("INSCRFEDERAL").AsString() + "|" +
                        d.FieldByName("DESCRCONTACLIFOR").AsString();
        });
        return texto;
    };
    for (const char* inscricao : {"11222333000181", "11.222.333/0001-81"}) {
        SCOPED_TRACE(inscricao);
        EXPECT_EQ(pagina(inscricao), 1);
        EXPECT_EQ(linha(100), "11.222.333/0001-81|Conta Cliente");
    }
    EXPECT_EQ(pagina(""), QtdContasDaEmpresa(1));
    EXPECT_EQ(linha(100), "11.222.333/0001-81|Conta Cliente");
    EXPECT_EQ(linha(1), "|");
}

// A user limited to company 1 neither finds company 2's accounts by tax id nor creates any there, in any
// spelling of the company.
TEST_F(VornDCPlanoEspecCloudTest, UsuarioLimitadoNaoAlcancaOutraEmpresa) {
    auto& dm = CriarDMComo<TVornDCPlanoEspecCloud>("TVornDCPlanoEspecCloud");
    sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
    EXPECT_THROW(Filtrar(dm, 2, "11222333000181"), ESemAcessoEmpresa);
    const auto antes = QtdContas();
    for (const auto& empresa : {nlohmann::json(2), nlohmann::json(2.0), nlohmann::json("2"),
                                nlohmann::json("1;2"), nlohmann::json::array({2})})
        EXPECT_THROW(dm.ChamarMetodo("CriarContasPessoaCloud",
                                     {{"inscricaoFederal", "11222333000181"}, {"empresa", empresa}}),
                     ESemAcessoEmpresa)
            << empresa.dump();
    EXPECT_EQ(QtdContas(), antes);

    // Its own company works as before.
    Filtrar(dm, 1, "11222333000181");
    EXPECT_EQ(ContasEOrigem(dm.CDS()), Textos{"1|100|Conta Cliente"});
}

TEST_F(VornDCPlanoEspecCloudTest, CriarContasPessoaECriacaoExplicitaENuncaParaCodigoZero) {
    // The accounts go through the chart's register, which reads the tables of its details too and refuses
    // a company that does not exist.
    GarantirEsquema(con);
    Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    // A new account takes its group's nature.
    Sql("UPDATE CFGPLANOPADRAO SET NATURGRUPO1 = 1, NATURGRUPO2 = -1 WHERE CODIGOPADRAO = 1");
    auto& dm = CriarDMComo<TVornDCPlanoEspecCloud>("TVornDCPlanoEspecCloud");
    const auto antes = QtdContas();
    const auto resposta =
        dm.ChamarMetodo("CriarContasPessoaCloud", {{"inscricaoFederal", "11222333000181"}, {"empresa", 1}});
    EXPECT_EQ(resposta, (nlohmann::json{{"contas", {201}}}));
    EXPECT_EQ(QtdContas(), antes + 1);
    EXPECT_EQ(sessao.SQL()
                  .PegarValorCampo("PLANOESPEC", "CLASSIFCONTA", "CODIGOEMPRESA = 1 AND CONTACTB = 201")
                  .AsString(),
              "2.1.1.01");
    // Again: nothing left to create.
    EXPECT_EQ(dm.ChamarMetodo("CriarContasPessoaCloud", {{"inscricaoFederal", "11222333000181"}}),
              (nlohmann::json{{"contas", nlohmann::json::array()}}));
    // Person 2 has code 0 on both sides.
    EXPECT_EQ(dm.ChamarMetodo("CriarContasPessoaCloud", {{"inscricaoFederal", "529.982.247-25"}}),
              (nlohmann::json{{"contas", nlohmann::json::array()}}));
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("PLANOESPEC", "CONTACTB = 0"), 0);

    Filtrar(dm, 1, "11222333000181");
    EXPECT_EQ(ContasEOrigem(dm.CDS()), (Textos{"1|100|Conta Cliente", "1|201|Conta Fornecedor"}));
}

} // namespace
} // namespace fw::teste
