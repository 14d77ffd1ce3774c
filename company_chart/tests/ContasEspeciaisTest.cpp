// The special-accounts process inserting the chosen account, on each road that runs it: the process as the
// command line drives it (a batch session, the panel filled as typed, the run's messages printed) and the
// web API running the panel as a job. The account inserted, and the refusals that write nothing.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;
using Painel = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kProcesso = "TVornDPContasEspeciaisCloud";

enum class Caminho { LinhaComando, Web };

// What a run left: the message it showed (the inserted account, or the refusal) and the item refused.
struct Saida {
    bool inseriu = false;
    std::string texto;
    std::string item;
};

// Company 1: its own chart ("9.9.9.99" in every group), no client and supplier groups; clients under
// 1.1.1.01, suppliers under 2.1.1.01.
class ContasEspeciaisTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* tabela :
             {"PLANOESPEC", "CFGPLANOESPEC", "CFGEMPRESACTB", "CFGEMPRESAGEM", "PESSOACONTACTB"})
            con->ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", tabela));
        std::string colunas = "CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC";
        std::string valores = "1, '1.1.1.01', '2.1.1.01'";
        for (int g = 1; g <= 9; ++g) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", g);
            valores += fmt::format(", '9.9.9.99', {}, 1", g == 1 ? 1 : -1);
        }
        con->ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        // Group 3's next code (201) is group 4's; group 5 has no account; group 6's second level is full.
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "NATURSALDO) "
            "VALUES (1, 1, 1, '1', 'Ativo', 1), (1, 2, 1, '1.1', 'Circulante', 1), (1, 3, 1, '1.1.1', "
            "'Clientes', 1), (1, 100, 1, '2', 'Passivo', -1), (1, 101, 1, '2.1', 'Circulante', -1), (1, 102, "
            "1, '2.1.1', 'Fornecedores', -1), (1, 200, 1, '3', 'Receitas', -1), (1, 201, 1, '4', 'Despesas', "
            "-1), (1, 300, 1, '6', 'Custos', 1), (1, 301, 1, '6.9', 'Outros Custos', 1)");
        con->ExecuteDirect("DELETE FROM PESSOA WHERE CODIGOPESSOA IN (9001, 9002)");
        con->ExecuteDirect(
            "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (9001, 'Alfa Comércio Ltda', "
            "'11.222.333/0001-81'), (9002, 'Beto Silva', '52998224725')");
        con->ExecuteDirect(
            "INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
            "VALUES (1, 9001, 7001, 8001), (1, 9002, 7002, NULL)");
    }

    // The process as `vorn run` drives it: a batch session on company 1, the items set as typed.
    Saida PelaLinhaComando(const Painel& painel, std::optional<std::int64_t> empresaVista) {
        fw::Sessao sessao{servidor_.Banco().Conectar()};
        const fw::EscopoSessao escopo(sessao);
        sessao.SetModo(fw::ModoExecucao::Lote);
        sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
        if (empresaVista) sessao.GetUsuario().empresas = std::set<std::int64_t>{*empresaVista};
        auto& processo = sessao.Servico<fw::Instancias>().CriarDMComo<fw::TnDMPowerParam>(kProcesso);
        processo.AplicarTextos(painel);
        Saida r;
        try {
            processo.Executar();
            r.inseriu = true;
        } catch (const fw::EnParam& e) {
            r.item = e.Item();
            r.texto = e.what();
            return r;
        } catch (const fw::ESemAcessoEmpresa& e) {
            r.texto = e.what();
            return r;
        }
        r.texto = processo.ControleMensagem().ParaTexto();
        return r;
    }

    // The browser's road: the chart screen's button opens the panel with its choice preset, the user fills
    // the rest and runs it as a job on the session's selection (company 1).
    Saida PelaWeb(const Painel& painel) {
        auto cliente = servidor_.ClienteAdministrador();
        EXPECT_EQ(cliente.Put("/api/selection", {{"empresa", 1}}).status, 200);
        const auto escolha = painel.front().second;
        // Each button once: the group's and the client/supplier's with their own choice, the supplier
        // through "Contas Especiais" (the group preset, changed on the panel).
        struct Botao {
            const char* acao;
            const char* preset;
        };
        const Botao botao = escolha == "1"   ? Botao{"actNovaContaNoGrupo", "1"}
                            : escolha == "3" ? Botao{"actNovaContaClienteFornecedor", "3"}
                                             : Botao{"actContasEspeciais", "1"};
        const auto acao = cliente.Post(fmt::format("/api/screens/TVornDMPlanoEspec/actions/{}", botao.acao));
        EXPECT_EQ(acao.status, 200) << acao.corpo;
        const auto id = acao.json["abrir"][0].value("id", std::string());
        const auto aberto = cliente.Get("/api/openings/" + id);
        EXPECT_EQ(aberto.status, 200) << aberto.corpo;
        for (const auto& item : aberto.json["itens"])
            if (item["alias"] == "pContasEspeciais") {
                EXPECT_EQ(item["valor"], botao.preset);
            }
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [alias, texto] : painel)
            params[alias] = texto;
        const auto inicio = cliente.Post(fmt::format("/api/openings/{}/job", id), {{"params", params}});
        EXPECT_EQ(inicio.status, 202) << inicio.corpo;
        const auto job = inicio.json.value("job", std::string());
        nlohmann::json resumo;
        for (int i = 0; i < 1000; ++i) {
            resumo = cliente.Get("/api/jobs/" + job).json;
            const auto estado = resumo.value("estado", std::string());
            if (estado == "concluido" || estado == "falhou" || estado == "cancelado") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Saida r;
        r.inseriu = resumo.value("estado", std::string()) == "concluido";
        r.texto = resumo.dump();
        return r;
    }

    Saida Rodar(Caminho caminho, const Painel& painel, std::optional<std::int64_t> empresaVista = {}) {
        return caminho == Caminho::Web ? PelaWeb(painel) : PelaLinhaComando(painel, empresaVista);
    }

    // "CONTACTB CLASSIFCONTA DESCRCONTA TIPOCONTA" of the account, empty when it is not in the chart.
    std::string ContaGravada(std::int64_t conta) {
        auto rs =
            servidor_.Banco().Conectar()->ExecuteQuery("SELECT CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA "
                                                       "FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND "
                                                       "CONTACTB = :pConta",
                                                       {fw::Variant(conta)});
        if (rs->RecordCount() == 0) return {};
        return fmt::format("{} {} {} {}", rs->Valor(0, 0).AsString(), rs->Valor(0, 1).AsString(),
                           rs->Valor(0, 2).AsString(), rs->Valor(0, 3).AsString());
    }

    std::int64_t ContasDaEmpresa() {
        auto rs = servidor_.Banco().Conectar()->ExecuteQuery(
            "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        return rs->Valor(0, 0).AsInt64();
    }

    ServidorWebTeste servidor_;
};

struct CasoInsercao {
    const char* nome;
    Painel painel;
    std::int64_t conta;
    const char* gravada;
};

TEST_F(ContasEspeciaisTest, InsereAContaEscolhidaEmCadaCaminho) {
    const CasoInsercao casos[] = {
        {"grupo", {{"pContasEspeciais", "1"}, {"pOpcoesGrupo", "2"}}, 103, "103 2.2 Passivo 2"},
        {"grupo com filhas", {{"pContasEspeciais", "1"}, {"pOpcoesGrupo", "1"}}, 4, "4 1.2 Ativo 2"},
        {"fornecedor pelo CNPJ sem máscara",
         {{"pContasEspeciais", "2"}, {"pNumCNPJ", "11222333000181"}},
         8001,
         "8001 2.1.1.01 Alfa Comércio Ltda 2"},
        {"cliente pelo CPF com máscara",
         {{"pContasEspeciais", "3"}, {"pNumCPF", "529.982.247-25"}},
         7002,
         "7002 1.1.1.01 Beto Silva 2"},
    };
    for (const auto caminho : {Caminho::LinhaComando, Caminho::Web}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(fmt::format("{} {}", caminho == Caminho::Web ? "web" : "linha de comando", c.nome));
            ASSERT_EQ(ContaGravada(c.conta), "");
            const auto r = Rodar(caminho, c.painel);
            ASSERT_TRUE(r.inseriu) << r.texto;
            EXPECT_EQ(ContaGravada(c.conta), c.gravada);
            // The run says what it inserted.
            EXPECT_NE(r.texto.find(fmt::format("Conta {} incluída", c.conta)), std::string::npos) << r.texto;
        }
        // The next road starts from the same chart.
        SetUp();
    }
}

struct CasoRecusa {
    const char* nome;
    Painel painel;
    const char* item;
    const char* mensagem;
};

TEST_F(ContasEspeciaisTest, RecusaNoItemENadaGrava) {
    const CasoRecusa casos[] = {
        {"CNPJ desconhecido",
         {{"pContasEspeciais", "2"}, {"pNumCNPJ", "99.999.999/0001-91"}},
         "pNumCNPJ",
         "CNPJ/CPF informado não foi encontrado! É necessário cadastrar a pessoa."},
        {"CPF vazio", {{"pContasEspeciais", "3"}, {"pNumCPF", ""}}, "pNumCPF", "CNPJ/CPF inválido!"},
        {"pessoa sem conta de fornecedor",
         {{"pContasEspeciais", "2"}, {"pNumCNPJ", "52998224725"}},
         "pNumCNPJ",
         "Número para conta Cliente/Fornecedor não foi encontrado!"},
        {"conta da pessoa já no plano",
         {{"pContasEspeciais", "3"}, {"pNumCPF", "52998224725"}},
         "pNumCPF",
         "Plano de contas já cadastrado!"},
        {"grupo sem número livre",
         {{"pContasEspeciais", "1"}, {"pOpcoesGrupo", "3"}},
         "pOpcoesGrupo",
         "A conta 201 (próxima conta do grupo 3) está sendo usada em outro grupo!"},
        {"grupo sem classificação livre",
         {{"pContasEspeciais", "1"}, {"pOpcoesGrupo", "6"}},
         "pOpcoesGrupo",
         "Não há classificação livre no segundo nível do grupo 6!"},
        {"grupo vazio",
         {{"pContasEspeciais", "1"}, {"pOpcoesGrupo", "5"}},
         "pOpcoesGrupo",
         "Nenhuma conta foi cadastrada no grupo 5!"},
    };
    auto con = servidor_.Banco().Conectar();
    // The client account of the second person is in the chart already.
    con->ExecuteDirect(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
        "NATURSALDO) VALUES (1, 7002, 2, '1.1.1.01', 'Beto Silva', 1)");
    const auto antes = ContasDaEmpresa();
    for (const auto caminho : {Caminho::LinhaComando, Caminho::Web}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(fmt::format("{} {}", caminho == Caminho::Web ? "web" : "linha de comando", c.nome));
            const auto r = Rodar(caminho, c.painel);
            EXPECT_FALSE(r.inseriu) << r.texto;
            EXPECT_NE(r.texto.find(c.mensagem), std::string::npos) << r.texto;
            // A job's summary carries the message alone.
            if (caminho == Caminho::LinhaComando) {
                EXPECT_EQ(r.item, c.item);
            }
            EXPECT_EQ(ContasDaEmpresa(), antes);
        }
    }
}

// A company the user may not see: the run is refused before anything is looked up, and nothing is written.
// (On the web a user cannot select such a company in the first place.)
TEST_F(ContasEspeciaisTest, EmpresaQueOUsuarioNaoVeEhRecusada) {
    const auto antes = ContasDaEmpresa();
    for (const Painel& painel : {Painel{{"pContasEspeciais", "1"}, {"pOpcoesGrupo", "2"}},
                                 Painel{{"pContasEspeciais", "2"}, {"pNumCNPJ", "11222333000181"}}}) {
        const auto r = Rodar(Caminho::LinhaComando, painel, 2);
        EXPECT_FALSE(r.inseriu) << r.texto;
        EXPECT_EQ(r.texto, "Sem acesso à empresa 1");
        EXPECT_EQ(ContasDaEmpresa(), antes);
    }
    auto contador = ClienteWeb(servidor_.Porta());
    ASSERT_EQ(contador.Login("contador", servidor_.SenhaContador()).status, 200);
    EXPECT_NE(contador.Put("/api/selection", {{"empresa", 3}}).status, 200);
}

} // namespace
} // namespace vorn
