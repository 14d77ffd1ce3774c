// The cost-centre distribution tools: the purge per company (its count lines, the two questions, a company
// the database refuses keeping its rows) and the copy of one account's distribution to other accounts
// (refused destinations keep their rows, "replace" only on destinations that receive the copy, the
// level-aware relation test, all or nothing). SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;
// account -> "centre:percentage" in centre order
using Distribuicoes = std::map<std::int64_t, Textos>;

// Companies 1, 2 and 3. Company 1's chart: 1 (synthetic), 1.1 (synthetic, related to cost centres),
// 1.1.001 (10), 1.1.002 (11), 1.1.003 (12), 1.10.001 (13, under "1.10", not related), 1.2 (20, analytic,
// related itself). Cost centres 501, 502 and 3,000,000,000 (above 32 bits).
class FerramentasRatCentroCustoTest : public ::testing::Test {
protected:
    // Fresh answers for the next run: an answer a run did not take would go to the next one.
    void NovoRoteiro() {
        auto roteiro = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = roteiro.get();
        sessao.SetDialogos(std::move(roteiro));
    }

    void SetUp() override {
        for (int e : {1, 2, 3}) {
            Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:c, :n)",
                {Variant(e), Variant("Empresa " + std::to_string(e))});
            for (std::int64_t c : {501LL, 502LL, 3'000'000'000LL})
                Sql("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                    "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:e, :c, 2, :k, 'Centro')",
                    {Variant(e), Variant(c), Variant("1." + std::to_string(c))});
        }
        struct Conta {
            std::int64_t codigo;
            int tipo;
            const char* classif;
        };
        for (const auto& c :
             {Conta{1, 1, "1"}, Conta{2, 1, "1.1"}, Conta{10, 2, "1.1.001"}, Conta{11, 2, "1.1.002"},
              Conta{12, 2, "1.1.003"}, Conta{14, 1, "1.10"}, Conta{13, 2, "1.10.001"}, Conta{20, 2, "1.2"}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES "
                "(1, :c, :t, :k, :d)",
                {Variant(c.codigo), Variant(c.tipo), Variant(c.classif),
                 Variant("Conta " + std::string(c.classif))});
        for (std::int64_t conta : {2LL, 20LL})
            Sql("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, :c)", {Variant(conta)});
        NovoRoteiro();
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Ratear(int empresa, std::int64_t conta, std::int64_t centro, const char* perc) {
        Sql("INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) VALUES (:e, "
            ":c, "
            ":k, :p)",
            {Variant(empresa), Variant(conta), Variant(centro), Variant(fw::Decimal::Parse(perc))});
    }
    Distribuicoes Rateios(int empresa) {
        Distribuicoes r;
        const auto rs =
            con.ExecuteQuery("SELECT CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO FROM RATCENTROCUSTO WHERE "
                             "CODIGOEMPRESA = :e ORDER BY CONTACTB, CODIGOCENTROCUSTO",
                             {Variant(empresa)});
        for (const auto& l : rs->Linhas())
            r[l[0].AsInt64()].push_back(std::to_string(l[1].AsInt64()) + ":" +
                                        l[2].AsDecimal().Rescale(2).ToString());
        return r;
    }
    int Contar(int empresa) {
        return con
            .ExecuteQuery("SELECT COUNT(*) FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = :e", {Variant(empresa)})
            ->Valor(0, 0)
            .AsInt();
    }
    // The run's messages as "kind|text".
    Textos Rodar(const char* classe, const std::map<std::string, std::string>& params) {
        auto dono = fw::CriarDMNovo(classe);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        for (const auto& [alias, valor] : params)
            p.Param(alias).SetValue(valor);
        p.Executar();
        Textos linhas;
        const auto& tree = p.ControleMensagem();
        for (int no : tree.Filhos(fw::TnControleMensagem::Raiz))
            linhas.push_back(std::to_string(static_cast<int>(tree.GetNo(no).tipo)) + "|" +
                             tree.GetNo(no).texto);
        return linhas;
    }
    // The database refuses writes to RATCENTROCUSTO for the company, or for the account when given.
    void Recusar(const char* operacao, const char* condicao) {
        if (con.PegarTipoCon() == 3) {
            Sql(std::string("CREATE FUNCTION FN_TESTE_RAT() RETURNS trigger AS $$ BEGIN IF ") + condicao +
                " THEN RAISE EXCEPTION 'recusado'; END IF; RETURN " +
                (std::string(operacao) == "DELETE" ? "OLD" : "NEW") + "; END $$ LANGUAGE plpgsql");
            Sql(std::string("CREATE TRIGGER TG_TESTE_RAT BEFORE ") + operacao +
                " ON RATCENTROCUSTO FOR EACH ROW EXECUTE FUNCTION FN_TESTE_RAT()");
        } else {
            Sql(std::string("CREATE TRIGGER TG_TESTE_RAT BEFORE ") + operacao + " ON RATCENTROCUSTO WHEN " +
                condicao + " BEGIN SELECT RAISE(ABORT, 'recusado'); END");
        }
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

constexpr const char* kExcluir = "TVornDPExcluirRatCentroCusto";
constexpr const char* kDuplicar = "TVornDPDuplicarConfContContab";

TEST_F(FerramentasRatCentroCustoTest, ExclusaoPorEmpresaComSuaContagem) {
    struct Caso {
        const char* nome;
        const char* empresas;
        int primeira; // answer to each question (0 the first button)
        int segunda;
        Textos mensagens;           // without the closing time line
        std::vector<int> restantes; // rows left in companies 1, 2, 3
    };
    const Textos cancelado{"1|Operação cancelada pelo Usuário."};
    for (const auto& c : {
             Caso{"recusa na primeira", "", 1, 1, cancelado, {2, 1, 0}},
             Caso{"recusa na segunda", "", 0, 0, cancelado, {2, 1, 0}},
             Caso{"só a empresa 2",
                  "2",
                  0,
                  1,
                  {"77|00002 Empresa 2  -  Foram excluídos 1 registros."},
                  {2, 0, 0}},
             Caso{"todas",
                  "",
                  0,
                  1,
                  {"77|00001 Empresa 1  -  Foram excluídos 2 registros.",
                   "77|00002 Empresa 2  -  Foram excluídos 1 registros.",
                   "77|00003 Empresa 3  -  Foram excluídos 0 registros."},
                  {0, 0, 0}},
         }) {
        SCOPED_TRACE(c.nome);
        Sql("DELETE FROM RATCENTROCUSTO");
        Ratear(1, 10, 501, "60");
        Ratear(1, 10, 502, "40");
        Ratear(2, 10, 3'000'000'000LL, "100");
        NovoRoteiro();
        dialogos->Responder(std::string(kExcluir) + ".Confirmar", c.primeira);
        // The second question comes only after a yes to the first.
        if (c.primeira == 0) dialogos->Responder(std::string(kExcluir) + ".ConfirmarNovamente", c.segunda);
        auto mensagens = Rodar(kExcluir, {{"pCodigoEmpresa", c.empresas}});
        if (mensagens.size() > c.mensagens.size()) {
            EXPECT_EQ(mensagens.back().rfind("1|Operação concluída! Tempo decorrido: ", 0), 0u)
                << mensagens.back();
            mensagens.pop_back();
        }
        EXPECT_EQ(mensagens, c.mensagens);
        EXPECT_EQ((std::vector<int>{Contar(1), Contar(2), Contar(3)}), c.restantes);
    }
}

// A company the database refuses keeps every row and says so without the database's text; the others go.
TEST_F(FerramentasRatCentroCustoTest, ExclusaoRecusadaNumaEmpresaSegueNasOutras) {
    Ratear(1, 10, 501, "60");
    Ratear(2, 10, 501, "100");
    Ratear(2, 11, 502, "100");
    Ratear(3, 10, 502, "100");
    Recusar("DELETE", "OLD.CODIGOEMPRESA = 2");
    dialogos->Responder(std::string(kExcluir) + ".Confirmar", 0);
    dialogos->Responder(std::string(kExcluir) + ".ConfirmarNovamente", 1);
    auto mensagens = Rodar(kExcluir, {});
    ASSERT_EQ(mensagens.size(), 4u);
    EXPECT_EQ(mensagens[1],
              "77|00002 Empresa 2  -  Erro durante a limpeza! Processo cancelado para esta empresa. "
              "Nenhum registro foi excluído.");
    for (const auto& m : mensagens)
        EXPECT_EQ(m.find("recusado"), std::string::npos) << m;
    EXPECT_EQ((std::vector<int>{Contar(1), Contar(2), Contar(3)}), (std::vector<int>{0, 2, 0}));
}

TEST_F(FerramentasRatCentroCustoTest, DuplicacaoParaContasDestino) {
    struct Caso {
        const char* nome;
        std::int64_t origem;
        const char* destinos;
        const char* alterar;
        Textos mensagens;
        Distribuicoes depois;
    };
    const Textos origem10{"501:60.00", "3000000000:40.00"};
    const Textos existentes11{"501:10.00", "502:90.00"};
    for (const auto& c : std::vector<Caso>{
             {"sem substituir: a que tem rateio fica e é listada uma vez por centro",
              10,
              "11;12",
              "0",
              {"1|Conta (11), Centro de Custo (501), Conta 1.1.002 não foi Alterada. Já existe Configuração "
               "para "
               "esta Conta. ",
               "1|Conta (11), Centro de Custo (502), Conta 1.1.002 não foi Alterada. Já existe Configuração "
               "para "
               "esta Conta. ",
               "5|Foram Duplicatados 2 Configurações!"},
              {{10, origem10}, {11, existentes11}, {12, origem10}}},
             {"substituindo",
              10,
              "11..12",
              "1",
              {"5|Foram Duplicatados 4 Configurações!"},
              {{10, origem10}, {11, origem10}, {12, origem10}}},
             {"substituindo, as recusadas ficam com o que tinham",
              10,
              "1;13;20",
              "1",
              {"1|Conta (1) Conta 1, Inválida. A Conta deve ser do tipo Análitica!",
               "1|Conta (13) Conta 1.10.001, Inválida. A conta selecionada pertence a um grupo contábil que "
               "não "
               "faz parte do relacionamento. Verifique a opção no menu Movimentos/Centro de "
               "Custos/Relacionamento "
               "de Contas Contábeis X Centro de Custos!",
               "1|Conta (1) Conta 1, Inválida. A Conta deve ser do tipo Análitica!",
               "1|Conta (13) Conta 1.10.001, Inválida. A conta selecionada pertence a um grupo contábil que "
               "não "
               "faz parte do relacionamento. Verifique a opção no menu Movimentos/Centro de "
               "Custos/Relacionamento "
               "de Contas Contábeis X Centro de Custos!",
               "5|Foram Duplicatados 2 Configurações!"},
              {{1, {"502:100.00"}},
               {10, origem10},
               {11, existentes11},
               {13, {"502:100.00"}},
               {20, origem10}}},
             {"origem sem rateio",
              12,
              "11;20",
              "1",
              {"4|Não foi Duplicado Nenhuma Conta!"},
              {{1, {"502:100.00"}}, {10, origem10}, {11, existentes11}, {13, {"502:100.00"}}}},
         }) {
        SCOPED_TRACE(c.nome);
        Sql("DELETE FROM RATCENTROCUSTO");
        Ratear(1, 10, 501, "60");
        Ratear(1, 10, 3'000'000'000LL, "40");
        Ratear(1, 11, 501, "10");
        Ratear(1, 11, 502, "90");
        Ratear(1, 1, 502, "100");
        Ratear(1, 13, 502, "100");
        Ratear(2, 11, 501, "100"); // another company's rows are never touched
        const auto mensagens = Rodar(kDuplicar, {{"pCodigoEmpresa", "1"},
                                                 {"pContaCtbOrig", std::to_string(c.origem)},
                                                 {"pContaCtbDest", c.destinos},
                                                 {"pAlterarPercentuais", c.alterar}});
        EXPECT_EQ(mensagens, c.mensagens);
        auto esperado = c.depois;
        // Rows the case does not name are the fixture's, left as they were.
        for (const auto& [conta, linhas] : Distribuicoes{{1, {"502:100.00"}}, {13, {"502:100.00"}}})
            esperado.try_emplace(conta, linhas);
        EXPECT_EQ(Rateios(1), esperado);
        EXPECT_EQ(Rateios(2), (Distribuicoes{{11, {"501:100.00"}}}));
    }
}

TEST_F(FerramentasRatCentroCustoTest, DuplicacaoRecusaParametrosInvalidos) {
    struct Caso {
        const char* empresa;
        const char* origem;
        const char* destinos;
        const char* item;
    };
    for (const auto& c : {Caso{"1", "abc", "11", "pContaCtbOrig"}, Caso{"1", "10", "11;x", "pContaCtbDest"},
                          Caso{"1", "10", "11' OR '1'='1", "pContaCtbDest"}}) {
        SCOPED_TRACE(std::string(c.origem) + " " + c.destinos);
        auto dono = fw::CriarDMNovo(kDuplicar);
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        // The panel may refuse the text as it is typed, or the run before it starts.
        try {
            p.Param("pCodigoEmpresa").SetValue(c.empresa);
            p.Param("pContaCtbOrig").SetValue(c.origem);
            p.Param("pContaCtbDest").SetValue(c.destinos);
            p.Param("pAlterarPercentuais").SetValue("1");
            p.Executar();
            ADD_FAILURE() << "aceitou";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
        }
    }
}

// A write the database refuses mid-run leaves every distribution as it was, the replaced ones too.
TEST_F(FerramentasRatCentroCustoTest, DuplicacaoComFalhaNaoGravaNada) {
    Ratear(1, 10, 501, "60");
    Ratear(1, 10, 502, "40");
    Ratear(1, 11, 501, "10");
    Ratear(1, 12, 502, "90");
    const auto antes = Rateios(1);
    Recusar("INSERT", "NEW.CONTACTB = 12");
    const auto mensagens = Rodar(kDuplicar, {{"pCodigoEmpresa", "1"},
                                             {"pContaCtbOrig", "10"},
                                             {"pContaCtbDest", "11;12"},
                                             {"pAlterarPercentuais", "1"}});
    EXPECT_EQ(mensagens, (Textos{"0|Não foi possível gravar as configurações; nenhuma conta foi alterada."}));
    EXPECT_EQ(Rateios(1), antes);
}

} // namespace
} // namespace vorn
