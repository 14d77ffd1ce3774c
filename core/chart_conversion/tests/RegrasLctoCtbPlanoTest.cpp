// The entry rules against every road of the chart that changes stored entries, each case on a fresh database
// (SQLite and, with VORN_TEST_DB, PostgreSQL): the chart swap, its conversion alone, the merge of duplicate
// accounts, the unification of client accounts, the move of a client account onto the person's reserved
// one, the move of invalid accounts above the standard range and the wipe of a company's chart. A swap or a
// rename gives every old code one new code, so a closed period's figures stay and it passes; a merge makes
// two accounts one, and a move to another establishment shifts an establishment's figures, so both pass every
// rule of an account change. A refusal names the entry and leaves every row as it was.

#include "core/chart_conversion/ConversaoTrocaPlano.h"
#include "core/chart_conversion/TrocaPlano.h"
#include "core/chart_conversion/VornDPAlterarPlanoEspec_U.h"
#include "core/chart_conversion/VornDPArrumarContaCtbDuplicada_U.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/EmpresaRegrasLctoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Company 1 keeps its books in 2024 in establishments 1 and 2; its limited users' window is March. Its chart:
// 1 synthetic, 11 to 14 analytic; entry 1 on 10/03/2024 takes 100.00 from 11 to 12, entry 2 50.00 from 13
// to 12. Standard chart 5: 100 synthetic, 110, 120 and 130 analytic, its range 1 to 99999.
struct AmbienteRegrasPlano {
    AmbienteRegrasPlano() {
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Ltda')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz'), (1, 2, "
             "'Filial')");
        Exec(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU, "
            "DATAFINALLCTOUSU) VALUES (1, '2024-01-01', '2024-12-31', '2024-03-01', '2024-03-31')");
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, MASCGRUPO1) "
             "VALUES (5, 'Padrão', 1, 99999, '9.9')");
        Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(5, 100, 1, '1', 'ATIVO'), (5, 110, 2, '1.1', 'CAIXA'), (5, 120, 2, '1.2', 'BANCOS'), (5, 130, "
             "2, '1.3', 'APLICAÇÕES')");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(1, 1, 1, '1', 'Ativo'), (1, 11, 2, '1.01', 'Caixa'), (1, 12, 2, '1.02', 'Bancos'), (1, 13, 2, "
             "'1.03', 'Aplicações'), (1, 14, 2, '1.04', 'Reserva')");
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, 1, 1, '2024-03-10', 11, 12, 100, 'LN'), "
             "(1, 2, 1, '2024-03-10', 13, 12, 50, 'LN')");
        // Keys of the split lines come after those typed here.
        con.AtualizarSequence(NomeSequenciaLctoCtb(1), 1000);
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Contador"};
        fw::teste::GarantirUsuarioTeste(con, 7);
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    void FecharMarco() { fw::teste::FecharMarcoRegrasLcto(con); }

    void LimitarUsuarioAbril() { fw::teste::LimitarUsuarioAbrilRegrasLcto(sessao); }

    // The entries and the chart: what a refusal must leave as it was.
    std::string Estado() {
        return fw::teste::ValoresDasConsultas(
            con,
            {"SELECT CHAVELCTOCTB, CODIGOESTAB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB WHERE CODIGOEMPRESA "
             "= "
             "1 ORDER BY 1",
             "SELECT CONTACTB, TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY 1"});
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// What a road did: the refusal it raised or reported (empty: it went through).
std::string RodarRegrasPlano(const std::function<void()>& rodar) {
    try {
        rodar();
    } catch (const fw::ENError& e) {
        return e.what();
    }
    return {};
}

std::string ErrosDoProcessoRegrasPlano(fw::TnDMPowerParam& p) {
    return p.ControleMensagem().TemErro() ? p.ControleMensagem().ParaTexto() : std::string();
}

// The relation of the swap: every analytic account onto one standard account, 11 taking `estab` and `nova`.
std::vector<LinhaRelacaoTP> RelacaoRegrasPlano(std::int64_t nova, std::optional<int> estab) {
    return {{.ContaCtb = 1, .TipoConta = 1, .NovaContaCtb = 100},
            {.ContaCtb = 11, .NovaContaCtb = nova, .CodigoEstab = estab, .TemRegistro = true},
            {.ContaCtb = 12, .NovaContaCtb = 120, .TemRegistro = true},
            {.ContaCtb = 13, .NovaContaCtb = 130, .TemRegistro = true},
            {.ContaCtb = 14, .NovaContaCtb = 130}};
}

// A road, given the account that takes 11's entries and the establishment they move to.
struct CaminhoRegrasPlano {
    const char* nome;
    std::function<std::string(AmbienteRegrasPlano&, std::int64_t, std::optional<int>)> rodar;
};

const CaminhoRegrasPlano& CaminhoRegrasPlanoDe(std::string_view nome) {
    static const std::vector<CaminhoRegrasPlano> caminhos{
        {"troca de plano",
         [](AmbienteRegrasPlano& a, std::int64_t nova, std::optional<int> estab) {
             return RodarRegrasPlano([&] {
                 const auto r = ExecutarTrocaPlano(a.sessao, 1, 5, RelacaoRegrasPlano(nova, estab));
                 if (!r.Concluida()) throw fw::ENError("troca não concluída");
             });
         }},
        {"conversão da troca",
         [](AmbienteRegrasPlano& a, std::int64_t nova, std::optional<int> estab) {
             return RodarRegrasPlano([&] {
                 fw::Transacao t(a.con);
                 ConversaoTrocaPlano(a.sessao, 1, OperacaoLctoCtb::TrocaPlano).Executar({{11, nova, estab}});
                 t.Confirmar();
             });
         }},
        {"contas duplicadas",
         [](AmbienteRegrasPlano& a, std::int64_t nova, std::optional<int>) {
             return RodarRegrasPlano([&] { CentralizarContasDuplicadas(a.sessao, 1, nova, {11}); });
         }},
        {"unificação de clientes",
         [](AmbienteRegrasPlano& a, std::int64_t nova, std::optional<int>) {
             // 11 is the client account of a natural person of group 7; no account is a client's by its
             // classification, so the clean-up after the unification deletes none.
             a.Exec(
                 "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA) "
                 "VALUES (1, '9.1', '9.2', 7)");
             a.Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR) VALUES (1, 'JOSE', 1)");
             a.Exec(
                 "INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) VALUES (7, 1, "
                 "11)");
             std::string erros;
             const auto excecao = RodarRegrasPlano([&] {
                 auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPLimparContaCtbPessoa", nullptr,
                                                               "RegrasLctoCtbPlano");
                 p.AplicarTextos({{"pTipoPessoa", "1"},
                                  {"pCodigoEmpresa", "1"},
                                  {"pUnificarContasPessoaFisica", "1"},
                                  {"pPeriodoInicial", "03/2024"},
                                  {"pPeriodoFinal", "03/2024"},
                                  {"pContaCtb", std::to_string(nova)}});
                 a.dialogos->Responder("LimparContaCtbPessoaConfirma", 0);
                 p.Executar();
                 erros = ErrosDoProcessoRegrasPlano(p);
             });
             fw::DestruirDM("TVornDPLimparContaCtbPessoa", "RegrasLctoCtbPlano");
             return excecao.empty() ? erros : excecao;
         }},
        {"conta de cliente para a reserva",
         [](AmbienteRegrasPlano& a, std::int64_t nova, std::optional<int>) {
             // 11 lies under the clients' classification; person 50 of group 7 has `nova` reserved.
             a.Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
             a.Exec(
                 "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA) "
                 "VALUES (1, '1.01', '2.01', 7)");
             a.Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (50, 'ACME LTDA')");
             a.Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
                    "VALUES (7, 50, :c, 50050)",
                    {Variant(nova)});
             const auto r = RodarRegrasPlano([&] {
                 auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPManutencaoContaCtb", nullptr,
                                                               "RegrasLctoCtbPlano");
                 p.Param("pCodigoEmpresa").SetValue("1");
                 p.Param("pContaCtb").SetValue("11");
                 p.Param("pCodigoPessoa").SetValue("50");
                 p.Param("pAlterarDescricao").SetValue("0");
                 p.SetAutomatico(true);
                 p.Executar();
             });
             fw::DestruirDM("TVornDPManutencaoContaCtb", "RegrasLctoCtbPlano");
             return r;
         }},
        {"contas fora da faixa do padrão",
         [](AmbienteRegrasPlano& a, std::int64_t, std::optional<int>) {
             // Every account of the company lies in the standard's range and is not the standard's: each one
             // with entries moves onto a new copy of itself above the range.
             a.Exec("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = 5 WHERE CODIGOEMPRESA = 1");
             std::string erros;
             const auto excecao = RodarRegrasPlano([&] {
                 a.dialogos->Responder("LimparContaPadraoPlanoEspec.Confirma", 0);
                 auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPLimparContaPadraoPlanoEspec", nullptr,
                                                               "RegrasLctoCtbPlano");
                 p.Param("pCodigoEmpresa").SetValue("1");
                 p.Executar();
                 erros = ErrosDoProcessoRegrasPlano(p);
             });
             fw::DestruirDM("TVornDPLimparContaPadraoPlanoEspec", "RegrasLctoCtbPlano");
             return excecao.empty() ? erros : excecao;
         }},
        {"exclusão do plano da empresa",
         [](AmbienteRegrasPlano& a, std::int64_t, std::optional<int>) {
             return RodarRegrasPlano([&] {
                 fw::Transacao t(a.con);
                 ExcluirDadosPlanoEspec(a.sessao, 1, {}, {});
                 t.Confirmar();
             });
         }},
    };
    for (const auto& c : caminhos)
        if (c.nome == nome) return c;
    throw std::logic_error("caminho desconhecido");
}

struct CasoRegrasPlano {
    const char* caminho;
    const char* regra;
    std::function<void(AmbienteRegrasPlano&)> preparar;
    // The account that takes 11's entries, and where they go.
    std::int64_t nova = 14;
    std::optional<int> estab = std::nullopt;
    // Empty: written. Otherwise a text the refusal holds.
    std::string recusa = {};
    // Why the rule does not reach this road.
    const char* naoSeAplica = "";
};

TEST(RegrasLctoCtbPlanoTest, CadaCaminhoContraCadaRegra) {
    const auto nada = [](AmbienteRegrasPlano&) {};
    const auto fechar = [](AmbienteRegrasPlano& a) { a.FecharMarco(); };
    const auto limitar = [](AmbienteRegrasPlano& a) { a.LimitarUsuarioAbril(); };
    const auto outraEmpresa = [](AmbienteRegrasPlano& a) { a.sessao.GetUsuario().empresas = {{2}}; };
    const std::string fechado =
        "Lançamento 1 da empresa 1: Não são permitidos lançamentos/alterações em período já fechados.";
    const std::string janela =
        "Lançamento 1 da empresa 1: " +
        fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu), "01/04/2024", "30/04/2024");
    const std::string sintetica =
        "Lançamento 1 da empresa 1: " + std::string(fw::msg::VornSTipoContaInvalidaDeb) + " (conta 1)";
    const std::string inexistente =
        "Lançamento 1 da empresa 1: " + std::string(fw::msg::VornSContaNaoExisteDeb) + " (conta 99)";
    const std::string semAcesso = fw::ESemAcessoEmpresa(1).what();
    const CasoRegrasPlano casos[] = {
        // The chart swap: every old code becomes one new code.
        {"troca de plano", "conta analítica do padrão", nada, 110},
        {"troca de plano", "período fechado: as contas são renomeadas, os valores ficam", fechar, 110},
        {"troca de plano", "período fechado com mudança de filial", fechar, 110, 2, fechado},
        {"troca de plano", "usuário limitado fora da janela: só renomeia", limitar, 110},
        {"troca de plano", "usuário limitado fora da janela com mudança de filial", limitar, 110, 2, janela},
        {"troca de plano", "conta do padrão que não existe", nada, 99, std::nullopt,
         "A nova conta 99 da conta 11 não existe no plano padrão."},
        {"troca de plano",
         "conta sintética do padrão",
         nada,
         100,
         std::nullopt,
         {},
         "a troca cria uma conta analítica da empresa sob a conta sintética do padrão"},
        {"troca de plano", "filial que não existe", nada, 110, 77, "Filial inválida! Conta 11: filial 77."},
        {"troca de plano", "outra empresa", outraEmpresa, 110, std::nullopt, semAcesso},
        // The conversion the swap and the renames run, on its own.
        {"conversão da troca", "período fechado", fechar},
        {"conversão da troca", "conta sintética", nada, 1, std::nullopt, sintetica},
        {"conversão da troca", "conta que não existe", nada, 99, std::nullopt, inexistente},
        {"conversão da troca", "filial que não existe", nada, 14, 77,
         "Lançamento 1 da empresa 1: A filial 77 não existe na empresa 1."},
        {"conversão da troca", "outra empresa", outraEmpresa, 14, std::nullopt, semAcesso},
        // A merge: two accounts become one.
        {"contas duplicadas", "conta analítica", nada},
        {"contas duplicadas", "período fechado", fechar, 14, std::nullopt, fechado},
        {"contas duplicadas", "usuário limitado fora da janela", limitar, 14, std::nullopt, janela},
        {"contas duplicadas", "conta sintética", nada, 1, std::nullopt, sintetica},
        {"contas duplicadas", "conta que não existe", nada, 99, std::nullopt, inexistente},
        {"contas duplicadas", "os dois lados na mesma conta", nada, 12, std::nullopt,
         "Lançamento 1 da empresa 1: " + std::string(fw::msg::VornSLctoMesmaContaDedCred)},
        {"contas duplicadas",
         "filial que não existe",
         nada,
         14,
         std::nullopt,
         {},
         "a junção mantém a filial de cada lançamento"},
        {"contas duplicadas", "outra empresa", outraEmpresa, 14, std::nullopt, semAcesso},
        // The client accounts of a group's persons made one.
        {"unificação de clientes", "conta analítica", nada},
        {"unificação de clientes", "período fechado", fechar, 14, std::nullopt, fechado},
        {"unificação de clientes", "usuário limitado fora da janela", limitar, 14, std::nullopt, janela},
        {"unificação de clientes", "conta sintética", nada, 1, std::nullopt,
         "Conta 1 não é uma conta analítica do plano desta empresa."},
        {"unificação de clientes",
         "filial que não existe",
         nada,
         14,
         std::nullopt,
         {},
         "a unificação mantém a filial de cada lançamento"},
        {"unificação de clientes", "outra empresa", outraEmpresa, 14, std::nullopt, semAcesso},
        // A client account moved onto the person's reserved account: a rename into a new copy of it, or a
        // merge when the chart has the reserved account already.
        {"conta de cliente para a reserva", "período fechado, reserva nova: renomeia", fechar, 60050},
        {"conta de cliente para a reserva", "período fechado, reserva existente: junta", fechar, 14,
         std::nullopt, fechado},
        {"conta de cliente para a reserva", "usuário limitado fora da janela, reserva existente", limitar, 14,
         std::nullopt, janela},
        {"conta de cliente para a reserva", "reserva sintética", nada, 1, std::nullopt, sintetica},
        {"conta de cliente para a reserva",
         "reserva que não existe",
         nada,
         99,
         std::nullopt,
         {},
         "a reserva que o plano não tem é criada como cópia da conta"},
        {"conta de cliente para a reserva", "outra empresa", outraEmpresa, 14, std::nullopt, semAcesso},
        // Accounts moved onto new copies of themselves: renames.
        {"contas fora da faixa do padrão", "conta analítica", nada},
        {"contas fora da faixa do padrão", "período fechado: as contas são renomeadas", fechar},
        {"contas fora da faixa do padrão",
         "conta sintética ou que não existe",
         nada,
         14,
         std::nullopt,
         {},
         "a nova conta é a cópia analítica da conta que ela substitui"},
        {"contas fora da faixa do padrão", "outra empresa", outraEmpresa, 14, std::nullopt, semAcesso},
        // Every entry of the company deleted with its chart.
        {"exclusão do plano da empresa", "sem período fechado", nada},
        {"exclusão do plano da empresa", "período fechado", fechar, 14, std::nullopt, fechado},
        {"exclusão do plano da empresa", "usuário limitado fora da janela", limitar, 14, std::nullopt,
         janela},
        {"exclusão do plano da empresa", "outra empresa", outraEmpresa, 14, std::nullopt, semAcesso},
        {"exclusão do plano da empresa",
         "conta ou filial",
         nada,
         14,
         std::nullopt,
         {},
         "a exclusão não dá conta nem filial a nenhum lançamento"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(fmt::format("{}: {} ({})", caso.caminho, caso.regra, fw::teste::NomeBancoTeste()));
        if (*caso.naoSeAplica) continue;
        AmbienteRegrasPlano a;
        caso.preparar(a);
        const auto antes = a.Estado();
        const auto obtido = CaminhoRegrasPlanoDe(caso.caminho).rodar(a, caso.nova, caso.estab);
        if (caso.recusa.empty()) {
            EXPECT_EQ(obtido, "");
            EXPECT_NE(a.Estado(), antes);
        } else {
            EXPECT_NE(obtido.find(caso.recusa), std::string::npos) << obtido;
            EXPECT_EQ(a.Estado(), antes);
        }
    }
}

} // namespace
} // namespace vorn
