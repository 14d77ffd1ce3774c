// The chart list: the tree order, collapsing and expanding, the picker answers by nickname in both
// consultation modes, search terms taken as text, the text search and the confirmation by account type.

#include "company_chart/VornDPListaPlanoConta_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Eight accounts form two trees: 1 holds 1.1 (with 1.1.01 and 1.1.02) and 1.2 (with 1.2.01), and 2
// holds 2.1. Codes 1 to 8 follow the classification order, so expected lists read in ascending
// order. Type 1 is synthetic and type 2 analytic.
class ListaPlanoContaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Values are bound as parameters, so the quote in account 8's description needs no
        // escaping.
        for (const auto& [conta, tipo, classif, descr, apelido] :
             std::vector<std::tuple<int, int, const char*, const char*, const char*>>{
                 {1, 1, "1", "Ativo", "ATIVO"},
                 {2, 1, "1.1", "Circulante", "CIRC"},
                 {3, 2, "1.1.01", "Caixa Geral", "CAIXA"},
                 {4, 2, "1.1.02", "Caixa Filial", "CAIXAFIL"},
                 {5, 1, "1.2", "Realizável", "REAL"},
                 {6, 2, "1.2.01", "Clientes", "CLI"},
                 {7, 1, "2", "Passivo", "PASSIVO"},
                 {8, 2, "2.1", "Fornecedores O'Brien%", "FORN"}})
            con.ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                "APELIDOCONTA) VALUES (1, :c, :t, :k, :d, :a)",
                {Variant(conta), Variant(tipo), Variant(classif), Variant(descr), Variant(apelido)});
        // The row must exist from the start: the picker test switches the mode with an UPDATE,
        // which would change nothing on an empty table.
        con.ExecuteDirect("INSERT INTO OPCAOSISTEMA (CHAVE, FORMACONSULTAPLANO) VALUES ('1', 1)");
    }

    // Parameters are all set before Executar runs. Tests that need several lists destroy the
    // instance between calls, so no parameter or row carries over.
    TVornDPListaPlanoConta& Lista(const std::vector<std::pair<const char*, std::string>>& valores) {
        auto& p = fw::CriarDMComo<TVornDPListaPlanoConta>("TVornDPListaPlanoConta");
        p.SetAutomatico(true);
        p.Param("pCodigoEmpresa").SetValue("1");
        for (const auto& [alias, valor] : valores)
            p.Param(alias).SetValue(valor);
        p.Executar();
        return p;
    }

    // Account codes of the list in its order.
    std::vector<std::int64_t> Contas(TVornDPListaPlanoConta& p) {
        // The walk leaves the cursor at the end of the list, so a test that then needs a certain
        // account must locate it again.
        std::vector<std::int64_t> r;
        auto& ds = p.Lista();
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("ContaCtb").AsInt64());
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ListaPlanoContaTest, DoMenuMostraTodoOPlanoEmArvoreESemConfirmar) {
    auto& p = Lista({});
    EXPECT_EQ(Contas(p), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    auto& ds = p.Lista();
    ds.First();
    EXPECT_EQ(ds.FieldByName("Controle").AsString(), "-");
    EXPECT_EQ(ds.FieldByName("Tipo").AsString(), "S");
    EXPECT_FALSE(p.FindAction("actConfirmar")->Visible());
    // A single space, not an empty text, stands for "no account chosen".
    EXPECT_EQ(p.Param("pContaCtbResult").GetAsString(), " ");
}

// Collapsing 1 hides 2 to 6. Toggling it open again brings back only its direct children 2 and 5,
// and 2 itself stays closed, marked "+". Collapsing everything leaves the roots 1 and 7.
TEST_F(ListaPlanoContaTest, RecolherEExpandirMostraSoAsFilhasDiretas) {
    auto& p = Lista({});
    auto& ds = p.Lista();
    ds.Locate("ContaCtb", {Variant(1)});
    p.Recolher();
    EXPECT_EQ(Contas(p), (std::vector<std::int64_t>{1, 7, 8}));
    ds.Locate("ContaCtb", {Variant(1)});
    p.AlternarLinha();
    EXPECT_EQ(Contas(p), (std::vector<std::int64_t>{1, 2, 5, 7, 8}));
    ds.Locate("ContaCtb", {Variant(2)});
    EXPECT_EQ(ds.FieldByName("Controle").AsString(), "+");
    p.RecolherTudo();
    EXPECT_EQ(Contas(p), (std::vector<std::int64_t>{1, 7}));
}

TEST_F(ListaPlanoContaTest, PickerPorApelidoNosDoisModos) {
    struct Caso {
        int forma;
        std::string apelido;
        std::string resposta; // " ": the list is shown
        std::vector<std::int64_t> lista;
    };
    // In mode 1 "caixa" fits accounts 3 and 4, so the list is shown with their parents 1 and 2; in
    // mode 2 the exact nickname answers 3. As wildcards "%" and "_" would fit every account; as
    // text "%" is found only in account 8 and "_" nowhere.
    const Caso casos[] = {
        // CAIXA is in two nicknames, one of them exact.
        {1, "caixa", " ", {1, 2, 3, 4}},
        {2, "caixa", "3", {3, 4}},
        // Only one text holds it: answered in both modes.
        {1, "geral", "3", {3}},
        {2, "geral", "3", {3}},
        // Taken as text: quote and percent sign are plain characters.
        {1, "o'brien%", "8", {8}},
        {1, "%", "8", {8}},
        {1, "_", " ", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("forma {} '{}'", c.forma, c.apelido));
        con.ExecuteDirect("UPDATE OPCAOSISTEMA SET FORMACONSULTAPLANO = :f", {Variant(c.forma)});
        auto& p = Lista({{"pTipoFiltro", "1"}, {"pApelidoConta", c.apelido}});
        EXPECT_EQ(p.Param("pContaCtbResult").GetAsString(), c.resposta);
        // An empty expected list means the content is not checked, as in the "_" case.
        if (!c.lista.empty()) {
            EXPECT_EQ(Contas(p), c.lista);
        }
        fw::InstanciasAtuais().DestruirDM("TVornDPListaPlanoConta");
    }
}

TEST_F(ListaPlanoContaTest, FiltroPorClassificacaoEPesquisaDeTexto) {
    // The filter keeps the account with that classification and everything below it: 1.1 gives 2,
    // 3 and 4.
    auto& p = Lista({{"pTipoFiltro", "2"}, {"pClassifConta", "1.1"}});
    EXPECT_EQ(Contas(p), (std::vector<std::int64_t>{2, 3, 4}));
    // Not found: the groups.
    fw::InstanciasAtuais().DestruirDM("TVornDPListaPlanoConta");
    // As a wildcard this would match 1.1 and its children; as plain text no classification equals
    // it, so only the roots are listed.
    auto& q = Lista({{"pTipoFiltro", "2"}, {"pClassifConta", "1.1%"}});
    EXPECT_EQ(Contas(q), (std::vector<std::int64_t>{1, 7}));
    fw::InstanciasAtuais().DestruirDM("TVornDPListaPlanoConta");

    auto& r = Lista({});
    auto& ds = r.Lista();
    ds.First();
    struct Caso {
        const char* chave;
        std::optional<std::int64_t> conta;
    };
    // The order of the cases matters, because each search goes on from the current row. "1.1" is
    // searched from account 6, and the accounts that hold it lie above, so it is not found. The
    // other keys show that case is ignored and that part of a text is enough.
    const Caso casos[] = {{"1.2", 5}, {"CLIENTES", 6}, {"1.1", std::nullopt}, {"o'brien", 8}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const bool achou = r.PesquisarChave(c.chave);
        EXPECT_EQ(achou, c.conta.has_value());
        if (achou) {
            EXPECT_EQ(ds.FieldByName("ContaCtb").AsInt64(), *c.conta);
        } else {
            // Back to the top after a miss, so the next key is searched over the whole list.
            ds.First();
        }
    }
}

TEST_F(ListaPlanoContaTest, ConfirmarRespeitaOTipoDeContaAceito) {
    struct Caso {
        const char* selecao;
        int conta;
        const char* erro;
    };
    // Selection "2" accepts only analytic accounts and "1" only synthetic ones, while "0" takes
    // synthetic account 2 without complaint.
    const Caso casos[] = {{"2", 2, "Selecione uma conta contábil do tipo Analítica!"},
                          {"1", 3, "Selecione uma conta contábil do tipo Sintética!"},
                          {"2", 3, nullptr},
                          {"0", 2, nullptr}};
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {}", c.selecao, c.conta));
        auto& p = Lista({{"pTipoFiltro", "2"}, {"pClassifConta", "1"}, {"pTipoSelecao", c.selecao}});
        EXPECT_TRUE(p.FindAction("actConfirmar")->Visible());
        p.Lista().Locate("ContaCtb", {Variant(c.conta)});
        if (c.erro) {
            try {
                p.Confirmar();
                // Reached only when Confirmar returns without refusing, which would otherwise skip
                // the message check unnoticed.
                ADD_FAILURE() << "aceita";
            } catch (const fw::ENError& e) {
                EXPECT_EQ(std::string(e.what()), c.erro);
            }
            // A refused confirmation must leave the result untouched, so the caller still reads
            // "no account chosen".
            EXPECT_EQ(p.Param("pContaCtbResult").GetAsString(), " ");
        } else {
            p.Confirmar();
            EXPECT_EQ(p.Param("pContaCtbResult").GetAsString(), std::to_string(c.conta));
        }
        fw::InstanciasAtuais().DestruirDM("TVornDPListaPlanoConta");
    }
}

} // namespace
} // namespace vorn
