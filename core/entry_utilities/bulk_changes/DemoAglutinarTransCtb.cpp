// Demonstration data of the bulk changes. Each company has, on 10 February, four one-sided entries in
// transactions of their own (a debit and a credit of 800.00, a debit and a credit of 120.00), so the
// transaction merge has a day whose transactions balance only when merged. In each company the last three
// entries of the year on the bank account (9) are reconciled with statement lines of that account, so the
// clean-ups and the transfer have links to undo and sides to keep.

#include "entries/journal/DemoLancamentos.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "entries/journal/LancamentosDemo.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

constexpr const char* kComplAglutinarTransCtbDemo = "Pagamento a aglutinar";

// A company that already has these entries keeps what it has; one without the chart's cash and bank accounts
// (5 and 9) gets none.
void PreencherDemoAglutinarTransCtb(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int ano = fw::Data::Hoje().Ano();
    auto empresas = con.ExecuteQuery("SELECT DISTINCT CODIGOEMPRESA FROM LCTOCTB ORDER BY 1");
    int gravados = 0;
    SessaoDemo sessao(con);
    for (std::size_t e = 0; e < empresas->RecordCount(); ++e) {
        const int empresa = empresas->Valor(e, 0).AsInt();
        if (fw::TnDMSQLDataSet(con).PegarTemRegistro("LCTOCTB", "CODIGOEMPRESA",
                                                     "CODIGOEMPRESA = :pEmpresa AND COMPLHIST = :pCompl",
                                                     {empresa, kComplAglutinarTransCtbDemo}))
            continue;
        if (!TemContasCaixaBancoDemo(con, empresa)) continue;
        fw::Transacao transacao(con);
        std::vector<LancamentoDemo> lctos;
        for (const auto& [deb, cred, valor] : {std::tuple{5, 0, "800.00"}, std::tuple{0, 9, "800.00"},
                                               std::tuple{5, 0, "120.00"}, std::tuple{0, 9, "120.00"}})
            lctos.push_back({.data = fw::Data(ano, 2, 10),
                             .debito = deb,
                             .credito = cred,
                             .valor = fw::Decimal::Parse(valor),
                             .historico = fw::Variant(1),
                             .complemento = kComplAglutinarTransCtbDemo,
                             .origem = "CB"});
        // The engine numbers a balanced run of one-sided entries as one transaction; here each is its own, as
        // entries typed one at a time are.
        TnEscritorLctoCtb escritor(*sessao);
        for (const auto chave : LancarDemo(*sessao, empresa, lctos)) {
            escritor.Alterar(OperacaoLctoCtb::NumeroTransacao,
                             {.empresa = empresa,
                              .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
                              .valores = {{"pChave", fw::Variant(chave)},
                                          {"pTrans", fw::Variant(fw::PegarProximaTransacao(con, empresa))}}},
                             {{"TRANSCTB", ":pTrans"}});
            ++gravados;
        }
        transacao.Confirmar();
    }
    saida << fmt::format("  {} lançamentos em transações a aglutinar\n", gravados);
}

constexpr int kContaBancoConciliacaoDemo = 9;
constexpr int kLinhasConciliacaoDemo = 3;

// A company that already has statement lines keeps what it has; one without the bank account gets none.
// The entries to merge of 10 February stay out, so the merge and its clean-up find them as they were.
void PreencherDemoConciliacaoLcto(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    auto empresas = con.ExecuteQuery("SELECT DISTINCT CODIGOEMPRESA FROM LCTOCTB ORDER BY 1");
    int conciliados = 0;
    for (std::size_t e = 0; e < empresas->RecordCount(); ++e) {
        const int empresa = empresas->Valor(e, 0).AsInt();
        if (fw::TnDMSQLDataSet(con).PegarTemRegistro("CONCBANCLCTO", "CODIGOEMPRESA",
                                                     "CODIGOEMPRESA = :pEmpresa", {empresa}))
            continue;
        if (!TemContasCaixaBancoDemo(con, empresa)) continue;
        const auto lctos = fw::ExecutarSQL(
            con,
            fmt::format(
                "SELECT CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB FROM LCTOCTB WHERE "
                "CODIGOEMPRESA = :pEmpresa AND (CONTACTBDEB = :pContaDeb OR CONTACTBCRED = :pContaCred) AND "
                "COALESCE(COMPLHIST, '') <> :pCompl ORDER BY DATALCTOCTB DESC, CHAVELCTOCTB DESC "
                "LIMIT {}",
                kLinhasConciliacaoDemo),
            {empresa, kContaBancoConciliacaoDemo, kContaBancoConciliacaoDemo, kComplAglutinarTransCtbDemo});
        fw::Transacao transacao(con);
        SessaoDemo sessao(con);
        vorn::RegistroConciliacaoExtrato registro(*sessao);
        int seq = 0;
        for (const auto& l : lctos->Linhas()) {
            const vorn::LinhaRegistroConciliacao linha{.empresa = empresa,
                                                       .estab = l[1].AsInt(),
                                                       .conta = kContaBancoConciliacaoDemo,
                                                       .data = l[2].AsData(),
                                                       .sequencia = ++seq};
            const vorn::LctoRegistroConciliacao lcto{.empresa = empresa, .chave = l[0].AsInt64()};
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, "
                "SEQLCTOBANC, CONCILLCTOCTB) VALUES (:pEmpresa, :pEstab, :pConta, :pData, "
                ":pSeq, '0')",
                {empresa, l[1], kContaBancoConciliacaoDemo, l[2], seq});
            if (!registro.TomarLinha(linha, lcto.chave) ||
                !registro.TomarLcto(lcto, kContaBancoConciliacaoDemo, vorn::LadoConciliacao::PelaConta))
                throw fw::ENError("Conciliação da demonstração não registrada.");
            registro.Relacionar(linha, lcto);
            ++conciliados;
        }
        transacao.Confirmar();
    }
    saida << fmt::format("  {} lançamentos conciliados com o extrato\n", conciliados);
}

} // namespace

// After the journal entries.
static const fw::RegistrarDemo demoAglutinarTransCtb{"Transações a aglutinar", 226,
                                                     &PreencherDemoAglutinarTransCtb};
// After the entries to merge.
static const fw::RegistrarDemo demoConciliacaoLcto{"Lançamentos conciliados", 227,
                                                   &PreencherDemoConciliacaoLcto};

} // namespace vorn::demo
