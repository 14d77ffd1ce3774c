// The writer of stored entries: each operation against each rule, on a fresh database (SQLite and, with
// VORN_TEST_DB, PostgreSQL). A refusal names the entry and leaves every row as it was; an operation to which
// a rule does not apply writes.

#include "entries/journal/EscritorLctoCtb.h"

#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/EmpresaRegrasLctoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// Company 1 keeps its books in 2024 with batches (6 closed); its limited users' window is March. Entries 1
// and 2 lie on 10/03/2024, 100.00 from 11 to 12, entry 2 in batch 5. Account 10 is synthetic, 13 analytic.
struct AmbienteEscritorLcto {
    AmbienteEscritorLcto() {
        fw::teste::GravarEmpresaRegrasLcto(con);
        con.ExecuteDirect("UPDATE CFGEMPRESACTB SET UTILLOTE = '1' WHERE CODIGOEMPRESA = 1");
        con.ExecuteDirect(
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DATAINICIALLOTECTB, "
            "DATAFINALLOTECTB, SITUACAOLOTECTB) VALUES (1, 5, '2024-03-01', '2024-03-31', '0'), "
            "(1, 6, '2024-03-01', '2024-03-31', '1')");
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, "
            "CODIGOLOTECTB) VALUES (1, 1, 1, '2024-03-10', 11, 12, 100, 'LN', 1, NULL), (1, 2, 1, "
            "'2024-03-10', 11, 12, 100, 'LN', 1, 5)");
        fw::teste::UsarLancadorRegrasLcto(sessao);
    }

    void FecharMarco() { fw::teste::FecharMarcoRegrasLcto(con); }

    void LimitarUsuarioAbril() { fw::teste::LimitarUsuarioAbrilRegrasLcto(sessao); }

    // Every stored value of the entries, to tell that a refusal wrote nothing.
    std::string Estado() {
        return fw::teste::ValoresDasConsultas(
            con, {"SELECT CHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOESTAB, "
                  "CODIGOHISTCTB, TRANSCTB, CODIGOLOTECTB, LCTOCONCILDEB "
                  "FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB"});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

struct CasoEscritorLcto {
    const char* nome;
    std::function<void(AmbienteEscritorLcto&)> preparar;
    OperacaoLctoCtb operacao;
    std::vector<AtribuicaoLctoCtb> atribuicoes;
    std::vector<std::pair<std::string, Variant>> valores;
    // Empty: written.
    std::string recusa;
    // The entries touched (all of the company when empty).
    std::string condicao = {};
};

std::string FmtEscritorLcto(std::string_view texto, auto&&... args) {
    return fmt::format(fmt::runtime(texto), std::forward<decltype(args)>(args)...);
}

TEST(EscritorLctoCtbTest, CadaOperacaoContraCadaRegra) {
    const auto nada = [](AmbienteEscritorLcto&) {};
    const auto fechar = [](AmbienteEscritorLcto& a) { a.FecharMarco(); };
    const auto limitar = [](AmbienteEscritorLcto& a) { a.LimitarUsuarioAbril(); };
    const auto fecharLote = [](AmbienteEscritorLcto& a) {
        a.con.ExecuteDirect(
            "UPDATE LCTOCTB SET CODIGOLOTECTB = 6 WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 2");
    };
    const auto outraEmpresa = [](AmbienteEscritorLcto& a) { a.sessao.GetUsuario().empresas = {{2}}; };
    const std::string fechado = "Não são permitidos lançamentos/alterações em período já fechados.";
    const std::string janela =
        FmtEscritorLcto(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/04/2024", "30/04/2024");
    const std::string lote = std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao);
    const auto trans = std::vector<AtribuicaoLctoCtb>{{"TRANSCTB", ":pTrans"}};
    const auto hist = std::vector<AtribuicaoLctoCtb>{{"CODIGOHISTCTB", ":pHist"}};
    const auto data = std::vector<AtribuicaoLctoCtb>{{"DATALCTOCTB", ":pData"}};
    const auto deb = std::vector<AtribuicaoLctoCtb>{{"CONTACTBDEB", ":pConta"}};
    const auto estab = std::vector<AtribuicaoLctoCtb>{{"CODIGOESTAB", ":pEstab"}};
    const auto flag = std::vector<AtribuicaoLctoCtb>{{"LCTOCONCILDEB", "'1'"}};
    const auto loteNovo = [](int codigo) {
        return std::vector<AtribuicaoLctoCtb>{{"CODIGOLOTECTB", std::to_string(codigo)}};
    };
    const auto loteDeAbril = [](AmbienteEscritorLcto& a) {
        a.con.ExecuteDirect(
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DATAINICIALLOTECTB, "
            "DATAFINALLOTECTB, SITUACAOLOTECTB) VALUES (1, 7, '2024-04-01', '2024-04-30', '0')");
    };
    const std::vector<std::pair<std::string, Variant>> v{{"pTrans", Variant(9)},
                                                         {"pHist", Variant(2)},
                                                         {"pData", Variant(Data(2024, 3, 20))},
                                                         {"pConta", Variant(13)},
                                                         {"pEstab", Variant(1)}};
    const auto com = [&v](std::string nome, Variant valor) {
        auto r = v;
        for (auto& [n, x] : r)
            if (n == nome) x = std::move(valor);
        return r;
    };
    const CasoEscritorLcto casos[] = {
        {"a transaction number", nada, OperacaoLctoCtb::NumeroTransacao, trans, v, ""},
        {"a history", nada, OperacaoLctoCtb::Historico, hist, v, ""},
        {"a date in the year", nada, OperacaoLctoCtb::Data, data, v, ""},
        {"an analytic account", nada, OperacaoLctoCtb::Conta, deb, v, ""},
        {"a closed period refuses numbering", fechar, OperacaoLctoCtb::NumeroTransacao, trans, v,
         "Lançamento 1 da empresa 1: " + fechado},
        {"a closed period refuses a history", fechar, OperacaoLctoCtb::Historico, hist, v,
         "Lançamento 1 da empresa 1: " + fechado},
        {"a closed period refuses an account", fechar, OperacaoLctoCtb::Conta, deb, v,
         "Lançamento 1 da empresa 1: " + fechado},
        {"a date moved into a closed period", fechar, OperacaoLctoCtb::Data, data,
         com("pData", Variant(Data(2024, 4, 5))), "Lançamento 1 da empresa 1: " + fechado},
        {"a chart swap renames a closed period's accounts", fechar, OperacaoLctoCtb::TrocaPlano, deb, v, ""},
        {"a limited user outside the window", limitar, OperacaoLctoCtb::Historico, hist, v,
         "Lançamento 1 da empresa 1: " + janela},
        {"a closed batch", fecharLote, OperacaoLctoCtb::Historico, hist, v,
         "Lançamento 2 da empresa 1: " + lote},
        {"a date outside the fiscal year", nada, OperacaoLctoCtb::Data, data,
         com("pData", Variant(Data(2025, 1, 2))),
         "Lançamento 1 da empresa 1: " +
             FmtEscritorLcto(fw::msg::VornSDataLctoForaDoExercicio, "01/01/2024", "31/12/2024")},
        {"a synthetic account", nada, OperacaoLctoCtb::Conta, deb, com("pConta", Variant(10)),
         "Lançamento 1 da empresa 1: " + std::string(fw::msg::VornSTipoContaInvalidaDeb) + " (conta 10)"},
        {"an account not in the chart", nada, OperacaoLctoCtb::TrocaPlano, deb, com("pConta", Variant(99)),
         "Lançamento 1 da empresa 1: " + std::string(fw::msg::VornSContaNaoExisteDeb) + " (conta 99)"},
        {"the same account on both sides", nada, OperacaoLctoCtb::Conta, deb, com("pConta", Variant(12)),
         "Lançamento 1 da empresa 1: " + std::string(fw::msg::VornSLctoMesmaContaDedCred)},
        {"an establishment that does not exist", nada, OperacaoLctoCtb::Conta, estab,
         com("pEstab", Variant(77)), "Lançamento 1 da empresa 1: A filial 77 não existe na empresa 1."},
        {"another company", outraEmpresa, OperacaoLctoCtb::NumeroTransacao, trans, v,
         fw::ESemAcessoEmpresa(1).what()},
        {"an entry joins an open batch", nada, OperacaoLctoCtb::Lote, loteNovo(5), v, "", "CHAVELCTOCTB = 1"},
        {"an entry joins a closed batch", nada, OperacaoLctoCtb::Lote, loteNovo(6), v,
         "Lançamento 1 da empresa 1: " + lote, "CHAVELCTOCTB = 1"},
        {"an entry joins a batch of another month", loteDeAbril, OperacaoLctoCtb::Lote, loteNovo(7), v,
         "Lançamento 1 da empresa 1: " +
             FmtEscritorLcto(fw::msg::VornSDataLctoForaDoLimiteLote, "01/04/2024", "30/04/2024"),
         "CHAVELCTOCTB = 1"},
        {"a closed period's entry is still reconciled", fechar, OperacaoLctoCtb::Conciliacao, flag, v, ""},
        {"a limited user reconciles outside the window", limitar, OperacaoLctoCtb::Conciliacao, flag, v, ""},
        {"another company's flag", outraEmpresa, OperacaoLctoCtb::Conciliacao, flag, v,
         fw::ESemAcessoEmpresa(1).what()},
        {"a column the operation does not own", nada, OperacaoLctoCtb::NumeroTransacao, hist, v,
         "O campo CODIGOHISTCTB não pertence a esta alteração de lançamentos."},
        {"the refused entry is the one the condition names", fecharLote, OperacaoLctoCtb::Historico, hist, v,
         "", "CHAVELCTOCTB = 1"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(fmt::format("{} ({})", caso.nome, fw::teste::NomeBancoTeste()));
        AmbienteEscritorLcto a;
        caso.preparar(a);
        const auto antes = a.Estado();
        std::string obtido;
        std::int64_t escritas = 0;
        try {
            fw::Transacao t(a.con);
            escritas = TnEscritorLctoCtb(a.sessao).Alterar(
                caso.operacao, {.empresa = 1, .condicao = caso.condicao, .valores = caso.valores},
                caso.atribuicoes);
        } catch (const fw::ENError& e) {
            obtido = e.what();
        }
        EXPECT_EQ(obtido, caso.recusa);
        if (caso.recusa.empty()) {
            EXPECT_EQ(escritas, caso.condicao.empty() ? 2 : 1);
            EXPECT_NE(a.Estado(), antes);
        } else {
            EXPECT_EQ(a.Estado(), antes);
        }
    }
}

// The values of a join: each entry takes its own number, and the stored-date rules run on the joined rows
// only.
TEST(EscritorLctoCtbTest, NumerosDeUmaTabelaJuntada) {
    AmbienteEscritorLcto a;
    a.con.ExecuteDirect(
        "CREATE TEMPORARY TABLE TMPNUMEROSESCRITOR (CHAVE INTEGER PRIMARY KEY, NUMERO INTEGER)");
    a.con.ExecuteDirect("INSERT INTO TMPNUMEROSESCRITOR (CHAVE, NUMERO) VALUES (1, 41), (2, 42)");
    const auto escritas = TnEscritorLctoCtb(a.sessao).Alterar(
        OperacaoLctoCtb::NumeroTransacao,
        {.empresa = 1, .condicao = "LCTOCTB.CHAVELCTOCTB = T.CHAVE", .de = "TMPNUMEROSESCRITOR T"},
        {{"TRANSCTB", "T.NUMERO"}});
    EXPECT_EQ(escritas, 2);
    const auto rs =
        a.con.ExecuteQuery("SELECT TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB");
    ASSERT_EQ(rs->RecordCount(), 2U);
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 41);
    EXPECT_EQ(rs->Valor(1, 0).AsInt64(), 42);
}

// The rules of the entries whose managerial lines change: only checked, with no assignment; a write needs
// an assignment of the operation's own columns (it owns none).
TEST(EscritorLctoCtbTest, LinhasGerenciaisSoChecam) {
    struct Caso {
        const char* nome;
        bool fechar;
        bool alterar;
        std::vector<AtribuicaoLctoCtb> atribuicoes;
        std::string recusa;
    };
    const Caso casos[] = {
        {"an open period", false, false, {}, ""},
        {"a closed period",
         true,
         false,
         {},
         "Lançamento 1 da empresa 1: Não são permitidos lançamentos/alterações em período já fechados."},
        {"a write without assignment", false, true, {}, "Alteração de lançamentos sem campos a alterar."},
        {"a column of the entry",
         false,
         true,
         {{"CODIGOHISTCTB", "2"}},
         "O campo CODIGOHISTCTB não pertence a esta alteração de lançamentos."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(fmt::format("{} ({})", caso.nome, fw::teste::NomeBancoTeste()));
        AmbienteEscritorLcto a;
        if (caso.fechar) a.FecharMarco();
        const auto antes = a.Estado();
        std::string obtido;
        try {
            TnEscritorLctoCtb escritor(a.sessao);
            const SelecaoLctoCtb selecao{.empresa = 1};
            if (caso.alterar)
                escritor.Alterar(OperacaoLctoCtb::Gerencial, selecao, caso.atribuicoes);
            else
                escritor.Checar(OperacaoLctoCtb::Gerencial, selecao, caso.atribuicoes);
        } catch (const fw::ENError& e) {
            obtido = e.what();
        }
        EXPECT_EQ(obtido, caso.recusa);
        EXPECT_EQ(a.Estado(), antes);
    }
}

TEST(EscritorLctoCtbTest, ExclusaoRecusadaEmPeriodoFechado) {
    AmbienteEscritorLcto a;
    a.FecharMarco();
    try {
        TnEscritorLctoCtb(a.sessao).ChecarExclusao(
            {.empresa = 1, .condicao = "CHAVELCTOCTB = :c", .valores = {{"c", Variant(2)}}});
        FAIL() << "a closed period's entry may not go";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "Lançamento 2 da empresa 1: Não são permitidos lançamentos/alterações em período já fechados.");
    }
}

} // namespace
} // namespace vorn
