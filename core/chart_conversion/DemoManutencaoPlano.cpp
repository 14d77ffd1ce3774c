// Demonstration data for the chart maintenance utilities, in a company of their own that follows the
// standard chart and the person group as the food company does (so that the other demonstrations' figures
// stay as they are): a supplier whose account was created outside its reserved code, with entries, ready for
// "Manutenção de Contas Clientes e Fornecedores"; and an account planted in the standard chart's code range,
// with an entry, ready for "Limpar Conta Padrão no Plano Específico".

#include "entries/journal/LancamentosDemo.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoManutencaoPlano = 10;
// The company whose configuration and standard accounts it copies.
constexpr int kModeloDemoManutencaoPlano = 2;
// The wrong codes sit past every person's reserve inside the supplier interval.
constexpr std::int64_t kDeslocamentoDemoManutencaoPlano = 50000;
constexpr std::int64_t kCaixaDemoManutencaoPlano = 5;

void PlanoDemoManutencaoPlano(fw::Sessao& sessao, std::int64_t conta, const std::string& classif,
                              const std::string& descricao, int natureza) {
    fw::demo::GravarContasDemo(sessao, {{{"CODIGOEMPRESA", kEmpresaDemoManutencaoPlano},
                                         {"CONTACTB", conta},
                                         {"TIPOCONTA", 2},
                                         {"CLASSIFCONTA", classif},
                                         {"DESCRCONTA", descricao},
                                         {"TIPOCONTACALC", 1},
                                         {"EMITIRBALANCO", 1},
                                         {"NATURSALDO", natureza},
                                         {"CONTAIMOB", "0"},
                                         {"TIPOCONTROLECONTABIL", "LN"}}});
}

// The company, its establishment and configuration, and the standard's accounts of the model company.
void CriarEmpresaDemoManutencaoPlano(fw::Sessao& sessao) {
    auto& con = sessao.GetConexao();
    const int e = kEmpresaDemoManutencaoPlano;
    const int m = kModeloDemoManutencaoPlano;
    fw::ExecutarSQLDireto(con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                          {e, "Delta Distribuidora Ltda"});
    fw::ExecutarSQLDireto(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1)", {e});
    for (const char* tabela : {"CFGPLANOESPEC", "CFGEMPRESACTB", "CFGEMPRESAGEM"}) {
        std::string colunas;
        for (const auto& c : fw::ColunasNoBanco(con, tabela))
            if (c != "CODIGOEMPRESA") colunas += ", " + c;
        fw::ExecutarSQLDireto(con,
                              fmt::format("INSERT INTO {0} (CODIGOEMPRESA{1}) SELECT :e{1} FROM {0} WHERE "
                                          "CODIGOEMPRESA = :m",
                                          tabela, colunas),
                              {e, m});
    }
    fw::demo::GravarContasDemo(
        sessao,
        fw::demo::ContasDoModeloDemo(con, {.empresa = e,
                                           .modelo = m,
                                           .condicao = "CONTACTB IN (SELECT P.CONTACTB FROM PLANOPADRAO P "
                                                       "JOIN CFGEMPRESACTB C ON C.CODIGOPADRAO = "
                                                       "P.CODIGOPADRAO WHERE C.CODIGOEMPRESA = :pModelo)"}));
}

void PreencherDemoManutencaoPlano(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoManutencaoPlano;
    if (!fw::ExecutarSQL(con, "SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = :e", {e})->IsEmpty()) return;
    const auto cfg =
        fw::ExecutarSQL(con,
                        "SELECT C.CODIGOPADRAO, P.CONTAINICIAL, P.CONTAFINAL FROM CFGEMPRESACTB C JOIN "
                        "CFGPLANOPADRAO P ON P.CODIGOPADRAO = C.CODIGOPADRAO WHERE C.CODIGOEMPRESA = :m",
                        {kModeloDemoManutencaoPlano});
    const auto pessoa = fw::ExecutarSQL(con, "SELECT MAX(CODIGOPESSOA) FROM GRUPESSOACONTACTB");
    if (cfg->IsEmpty() || pessoa->IsEmpty() || pessoa->Valor(0, 0).IsNull()) return;
    const auto p = pessoa->Valor(0, 0).AsInt64();
    const auto errada = fw::demo::kInicioFornecedoresDemo + kDeslocamentoDemoManutencaoPlano + p;
    // The last code of the range the standard does not use.
    std::int64_t livre = 0;
    for (auto c = cfg->Valor(0, 2).IsNull() ? 0 : cfg->Valor(0, 2).AsInt64(); c > 0 && livre == 0; --c)
        if (fw::ExecutarSQL(con, "SELECT 1 FROM PLANOPADRAO WHERE CODIGOPADRAO = :p AND CONTACTB = :c",
                            {cfg->Valor(0, 0), c})
                ->IsEmpty())
            livre = c;
    fw::Transacao transacao(con);
    SessaoDemo sessao(con);
    CriarEmpresaDemoManutencaoPlano(*sessao);
    const auto nome = fw::ExecutarSQL(con, "SELECT NOMEPESSOA FROM PESSOA WHERE CODIGOPESSOA = :p", {p});
    PlanoDemoManutencaoPlano(*sessao, errada, fw::demo::kClassifFornecedoresDemo,
                             nome->IsEmpty() ? std::string("FORNECEDOR") : nome->Valor(0, 0).AsString(), -1);
    std::string plantada = "nenhuma";
    if (livre != 0) {
        PlanoDemoManutencaoPlano(*sessao, livre, "1.1.1.01.990", "CONTA CRIADA NA FAIXA DO PADRAO", 1);
        plantada = std::to_string(livre);
    }
    // Purchases from the supplier, a payment, and the planted account against cash.
    struct LctoDemo {
        std::int64_t deb, cred;
        const char* valor;
        const char* historico;
    };
    std::vector<LctoDemo> lctos{{kCaixaDemoManutencaoPlano, errada, "450.00", "Compra do fornecedor"},
                                {kCaixaDemoManutencaoPlano, errada, "450.00", "Compra do fornecedor"},
                                {errada, kCaixaDemoManutencaoPlano, "900.00", "Pagamento ao fornecedor"}};
    if (livre != 0) lctos.push_back({livre, kCaixaDemoManutencaoPlano, "1250.00", "Adiantamento"});
    std::vector<LancamentoDemo> lancamentos;
    for (std::size_t i = 0; i < lctos.size(); ++i)
        lancamentos.push_back({.data = fw::Data(2026, 2, static_cast<int>(3 + 7 * i)),
                               .debito = lctos[i].deb,
                               .credito = lctos[i].cred,
                               .valor = fw::Decimal::Parse(lctos[i].valor),
                               .complemento = lctos[i].historico});
    LancarDemo(*sessao, e, lancamentos);
    transacao.Confirmar();
    saida << fmt::format(
        "  empresa {}: fornecedor {} na conta {} fora da reserva, conta {} na faixa do padrão\n", e, p,
        errada, plantada);
}

} // namespace

static const fw::RegistrarDemo demoManutencaoPlano{"Contas a corrigir no plano da empresa", 250,
                                                   &PreencherDemoManutencaoPlano};

} // namespace vorn::demo
