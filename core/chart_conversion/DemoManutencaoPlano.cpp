// Demonstration data for the chart maintenance utilities, in the company that follows the standard chart and
// the person group: a supplier whose account was created outside its reserved code, with entries, ready for
// "Manutenção de Contas Clientes e Fornecedores"; and an account planted in the standard chart's code range,
// with an opening balance, ready for "Limpar Conta Padrão no Plano Específico".

#include "entries/journal/ChaveLctoCtb.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoManutencaoPlano = 2;
// The wrong codes sit past every person's reserve inside the supplier interval.
constexpr std::int64_t kDeslocamentoDemoManutencaoPlano = 50000;
constexpr std::int64_t kCaixaDemoManutencaoPlano = 5;

void PlanoDemoManutencaoPlano(fw::Conexao& con, std::int64_t conta, const std::string& classif,
                              const std::string& descricao, int natureza) {
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
        "TIPOCONTACALC, EMITIRBALANCO, NATURSALDO, CONTAIMOB, TIPOCONTROLECONTABIL, "
        "DATAHORACADAST) VALUES (:e, :c, 2, :k, :d, 1, 1, :n, '0', 'LN', :h)",
        {kEmpresaDemoManutencaoPlano, conta, classif, descricao, natureza, fw::DataHora::Agora()});
}

void PreencherDemoManutencaoPlano(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoManutencaoPlano;
    const auto cfg =
        fw::ExecutarSQL(con,
                        "SELECT C.CODIGOPADRAO, P.CONTAINICIAL, P.CONTAFINAL FROM CFGEMPRESACTB C JOIN "
                        "CFGPLANOPADRAO P ON P.CODIGOPADRAO = C.CODIGOPADRAO WHERE C.CODIGOEMPRESA = :e",
                        {e});
    const auto pessoa = fw::ExecutarSQL(con, "SELECT MAX(CODIGOPESSOA) FROM GRUPESSOACONTACTB");
    if (cfg->IsEmpty() || pessoa->IsEmpty() || pessoa->Valor(0, 0).IsNull()) return;
    const auto p = pessoa->Valor(0, 0).AsInt64();
    const auto errada = fw::demo::kInicioFornecedoresDemo + kDeslocamentoDemoManutencaoPlano + p;
    if (!fw::ExecutarSQL(con, "SELECT 1 FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB = :c",
                         {e, errada})
             ->IsEmpty())
        return;
    // The last code of the range neither the standard nor the company uses.
    std::int64_t livre = 0;
    for (auto c = cfg->Valor(0, 2).IsNull() ? 0 : cfg->Valor(0, 2).AsInt64(); c > 0 && livre == 0; --c)
        if (fw::ExecutarSQL(
                con,
                "SELECT 1 FROM PLANOPADRAO WHERE CODIGOPADRAO = :p AND CONTACTB = :c UNION ALL SELECT 1 "
                "FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB = :c",
                {cfg->Valor(0, 0), c, e})
                ->IsEmpty())
            livre = c;
    fw::Transacao transacao(con);
    const auto nome = fw::ExecutarSQL(con, "SELECT NOMEPESSOA FROM PESSOA WHERE CODIGOPESSOA = :p", {p});
    PlanoDemoManutencaoPlano(con, errada, fw::demo::kClassifFornecedoresDemo,
                             nome->IsEmpty() ? std::string("FORNECEDOR") : nome->Valor(0, 0).AsString(), -1);
    const auto chaves = ProximasChavesLctoCtb(con, e, 3);
    for (std::size_t i = 0; i < chaves.size(); ++i)
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB, COMPLHIST) VALUES (:e, :k, "
            "1, :d, :deb, :cred, 'LN', :v, 'Compra do fornecedor')",
            {e, chaves[i], fw::Data(2026, 2, static_cast<int>(3 + 7 * i)),
             i == 2 ? errada : kCaixaDemoManutencaoPlano, i == 2 ? kCaixaDemoManutencaoPlano : errada,
             fw::Decimal::Parse(i == 2 ? "900.00" : "450.00")});
    std::string plantada = "nenhuma";
    if (livre != 0) {
        const auto conta = livre;
        PlanoDemoManutencaoPlano(con, conta, "1.1.1.01.990", "CONTA CRIADA NA FAIXA DO PADRAO", 1);
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
            "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (:e, 1, 0, 'LN', "
            ":c, :d, 1, :v, 1)",
            {e, conta, fw::Data(2025, 12, 31), fw::Decimal::Parse("1250.00")});
        plantada = std::to_string(conta);
    }
    transacao.Confirmar();
    saida << fmt::format(
        "  empresa {}: fornecedor {} na conta {} fora da reserva, conta {} na faixa do padrão\n", e, p,
        errada, plantada);
}

} // namespace

static const fw::RegistrarDemo demoManutencaoPlano{"Contas a corrigir no plano da empresa", 250,
                                                   &PreencherDemoManutencaoPlano};

} // namespace vorn::demo
