// The demonstration's statement conference: on each company's demo bank account (the one with an opening
// balance), the month of the opening balance with every statement line matched by its entry and
// reconciled, and the next month open: a transfer received against two entries not yet reconciled, a fee
// reconciled, a payment with no entry; the bank account linked to its company in the suite's register. Lines
// go through their register, entries through the entry module and reconciliations through the conference's
// service, so the data passes the rules typed data does.

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"

#include <fmt/format.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;

// Names the entry module's instance; preparing and destroying it must use this same tag.
constexpr const char* kTagDemoConferencia = "DemoConferencia";

// One statement line and the entries that book it (none: left for entry generation). Day 0 is the
// opening balance's day, whose two lines the bank account's demonstration already stored.
struct MovimentoDemoConferencia {
    int mes;
    int dia;
    // 1 debits the bank account in the entries (money in); -1 credits it (money out).
    int natureza;
    const char* descricao;
    const char* documento;
    // Amounts as text, one journal entry for each. Their sum is the statement line's amount:
    // "1000.00" and "500.00" make one line of 1500.00.
    std::vector<const char*> lctos;
    bool conciliar;
};

// Positions matter. The keys of the posted entries are matched to these rows by index, and the
// document of the third row (index 2) is what the filling routine searches for to see whether an
// account was already done. That row must therefore be one whose line is stored here, not a day 0
// row.
const std::vector<MovimentoDemoConferencia> kMovimentosDemoConferencia{
    {0, 0, -1, "TARIFA PACOTE SERVICOS", "TAR001", {"45.90"}, true},
    {0, 0, 1, "TED RECEBIDA CLIENTE", "TED884", {"3200.00"}, true},
    {0, 3, 1, "PIX RECEBIDO CLIENTE", "PIX301", {"850.00"}, true},
    {0, 5, -1, "PAGTO BOLETO FORNECEDOR", "BOL502", {"1200.00"}, true},
    {0, 8, -1, "TARIFA PIX", "TAR803", {"2.50"}, true},
    {1, 3, 1, "TED RECEBIDA CLIENTE", "TED115", {"1000.00", "500.00"}, false},
    {1, 5, -1, "TARIFA PACOTE SERVICOS", "TAR105", {"45.90"}, true},
    {1, 10, -1, "PIX ENVIADO FORNECEDOR", "PIX110", {}, false},
};

// Stores one statement line through its register. The amount comes separately because the movement
// only holds the amounts of its entries. The line's sequence is not set or returned here, so the
// caller reads it back from the table.
void GravarLinhaDemoConferencia(int empresa, int estab, std::int64_t banco, fw::Data data,
                                const MovimentoDemoConferencia& m, const fw::Decimal& valor) {
    auto dono = fw::CriarDMNovo("TVornDMConcBancLcto");
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    auto& cds = dm.CDS();
    cds.Append();
    for (const auto& [nome, v] :
         std::vector<std::pair<const char*, Variant>>{{"CODIGOEMPRESA", Variant(empresa)},
                                                      {"CODIGOESTAB", Variant(estab)},
                                                      {"CONTACTB", Variant(banco)},
                                                      {"DATALCTOBANC", Variant(data)},
                                                      {"NATURLCTO", Variant(m.natureza)},
                                                      {"VALORLCTO", Variant(valor)},
                                                      {"NUMERODCTO", Variant(m.documento)},
                                                      {"DESCRBANCO", Variant(m.descricao)}})
        cds.FieldByName(nome).SetValue(v);
    cds.Post();
    dm.Salvar();
}

// The field order is the column order of the query that fills it, since the value is built by
// position.
struct ContaDemoConferenciaBancaria {
    int empresa;
    int estab;
    std::int64_t contaBancaria;
    // Ledger account (CONTACTB), used in the entries and statement lines; contaBancaria, the bank
    // account's own code, serves only the link with the company.
    std::int64_t banco;
    fw::Data inicio;
};

fw::Data DataDemoConferencia(const ContaDemoConferenciaBancaria& c, const MovimentoDemoConferencia& m) {
    // Day 0 gives the opening balance's own date, whatever the month field says; the stored lines
    // are looked up by that date.
    if (m.dia == 0) return c.inicio;
    // The start's day of the month is dropped before counting. With an opening balance on 10
    // March, month 1 and day 3 give 10 April, then 1 April, then 3 April.
    return c.inicio.IncMonth(m.mes).PrimeiroDiaMes().AddDias(m.dia - 1);
}

// Posts the entries of one company's movements through the entry module; answers their keys per movement.
std::vector<std::vector<std::int64_t>> LancarDemoConferencia(fw::Sessao& sessao,
                                                             const ContaDemoConferenciaBancaria& c,
                                                             std::int64_t receitas, std::int64_t despesas) {
    auto& con = sessao.GetConexao();
    // The module is kept under its class name and tag, and ds belongs to it, so neither reference
    // may be used after DestruirDM below.
    auto& dm = PrepararModuloLctoParaLancar(fw::PegarNomeClasseLctoCtb(true), kTagDemoConferencia);
    auto& ds = dm.CDS();
    std::vector<std::vector<std::int64_t>> chaves;
    for (const auto& m : kMovimentosDemoConferencia) {
        // Added before the entries are walked, so a movement without entries still gets an empty
        // list and chaves[i] stays aligned with movement i. The reference holds only until the
        // next emplace_back.
        auto& doMovimento = chaves.emplace_back();
        const auto data = DataDemoConferencia(c, m);
        for (const char* valor : m.lctos) {
            const auto chave = ProximaChaveLctoCtb(con, c.empresa);
            ds.Append();
            const auto definir = [&ds](const char* campo, const Variant& v) {
                ds.FieldByName(campo).SetValue(v);
            };
            definir("CODIGOEMPRESA", Variant(c.empresa));
            definir("CHAVELCTOCTB", Variant(chave));
            definir("CODIGOESTAB", Variant(c.estab));
            // Money in debits the bank and credits receitas; money out debits despesas and credits
            // the bank. The 850.00 PIX received debits the bank, while the 2.50 fee credits it.
            definir("CONTACTBDEB", Variant(m.natureza == 1 ? c.banco : despesas));
            definir("CONTACTBCRED", Variant(m.natureza == 1 ? receitas : c.banco));
            definir("CODIGOHISTCTB", Variant(1));
            definir("VALORLCTOCTB", Variant(fw::Decimal::Parse(valor)));
            definir("DATALCTOCTB", Variant(data));
            definir("TIPOLANCAMENTO", Variant("LN"));
            definir("CODIGOORIGLCTOCTB", Variant("CB"));
            // Description and document joined, as in "TARIFA PIX TAR803". The std::string is
            // needed because two character pointers cannot be added.
            definir("COMPLHIST", Variant(std::string(m.descricao) + " " + m.documento));
            definir("TRANSCTB", Variant(fw::PegarProximaTransacao(con, c.empresa)));
            ds.Post();
            // Applied entry by entry, so each one is sent before the next key and transaction
            // number are requested.
            dm.Provider().ApplyUpdates(ds, 0);
            doMovimento.push_back(chave);
        }
    }
    ds.EmptyDataSet();
    fw::DestruirDM(fw::PegarNomeClasseLctoCtb(true), kTagDemoConferencia);
    return chaves;
}

// Fills one bank account: the entries are posted first, because reconciling a line needs their
// keys, then each movement's line is stored and, where marked, reconciled. The company and
// establishment are selected before any module is opened.
void PreencherEmpresaDemoConferencia(fw::Sessao& sessao, const ContaDemoConferenciaBancaria& c,
                                     std::int64_t receitas, std::int64_t despesas) {
    sessao.Selecao().SetParam("CodigoEmpresa", c.empresa);
    sessao.Selecao().SetParam("CodigoEstab", c.estab);
    const auto chaves = LancarDemoConferencia(sessao, c, receitas, despesas);
    ServicoConciliacaoExtrato servico(sessao, TnTipoMovimento::ExtratoBancario);
    auto& con = sessao.GetConexao();
    for (std::size_t i = 0; i < kMovimentosDemoConferencia.size(); ++i) {
        const auto& m = kMovimentosDemoConferencia[i];
        const auto data = DataDemoConferencia(c, m);
        fw::Decimal valor;
        for (const char* v : m.lctos)
            valor += fw::Decimal::Parse(v);
        // Without entries there is no sum to take, so the payment left for entry generation gets a
        // fixed amount.
        if (m.lctos.empty()) valor = fw::Decimal::Parse("300.00");
        // Day 0 lines are already in the table; storing them again would duplicate them.
        if (m.dia != 0) GravarLinhaDemoConferencia(c.empresa, c.estab, c.banco, data, m, valor);
        // These movements stop with their line stored and any entries posted but not tied
        // together, which leaves the second month open.
        if (!m.conciliar) continue;
        // Finds the sequence of the line just stored, or of the day 0 line stored earlier. The
        // highest one wins when several lines share account, date and description, so the
        // descriptions in the table above must equal the stored text exactly.
        const auto rs = fw::ExecutarSQL(
            con,
            "SELECT MAX(SEQLCTOBANC) FROM CONCBANCLCTO WHERE CODIGOEMPRESA = :e AND "
            "CODIGOESTAB = :f AND CONTACTB = :c AND DATALCTOBANC = :d AND DESCRBANCO = :ds",
            {Variant(c.empresa), Variant(c.estab), Variant(c.banco), Variant(data), Variant(m.descricao)});
        // MAX without grouping answers one row even when nothing matches, with a null in it, so
        // the null test is what catches a missing line; the movement then stays unreconciled.
        if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) continue;
        const auto seq = rs->Valor(0, 0).AsInt64();
        std::vector<ChaveLctoConferencia> lctos;
        for (const auto chave : chaves[i])
            lctos.push_back({c.empresa, chave});
        servico.Conciliar({{c.empresa, c.estab, c.banco, data, seq}}, lctos);
    }
}

// The suite's link of the bank account to the company that holds it, which the conference asks for.
void VincularContaDemoConferencia(fw::Conexao& con, const ContaDemoConferenciaBancaria& c) {
    // The order follows the parameters of both statements below, :c before :e.
    const fw::Valores chave{Variant(c.contaBancaria), Variant(c.empresa)};
    if (fw::ExecutarSQL(
            con, "SELECT 1 FROM CONTABANCARIAEMPRESA WHERE CODIGOCONTABANCARIA = :c AND CODIGOEMPRESA = :e",
            chave)
            ->RecordCount() > 0)
        return;
    // The aggregate yields a row even from an empty table, so the first link gets sequence 0 + 1 =
    // 1; with a highest sequence of 41 the next is 42.
    con.ExecuteDirect("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) SELECT "
                      "COALESCE(MAX(SEQ), 0) + 1, :c, :e FROM CONTABANCARIAEMPRESA",
                      chave);
}

void PreencherDemoConferenciaExtrato(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    // The entries are posted with history 1, so without it nothing is written.
    if (fw::ExecutarSQL(con, "SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1")->RecordCount() == 0)
        return;
    // The demo bank accounts with an opening balance whose conference month is not there yet.
    const auto contas = fw::ExecutarSQL(con,
                                        "SELECT B.CODIGOEMPRESA, B.CODIGOESTAB, B.CODIGOCONTABANCARIA, "
                                        "B.CONTACTB, S.DATASALDO FROM BANCOCONTA B "
                                        "JOIN BANCOCONTASALDO S ON S.CODIGOCONTABANCARIA = "
                                        "B.CODIGOCONTABANCARIA WHERE NOT EXISTS (SELECT 1 FROM "
                                        "CONCBANCLCTO L WHERE L.CODIGOEMPRESA = B.CODIGOEMPRESA AND "
                                        "L.CONTACTB = B.CONTACTB AND L.NUMERODCTO = "
                                        ":doc) ORDER BY B.CODIGOEMPRESA",
                                        {Variant(kMovimentosDemoConferencia[2].documento)});
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    int feitas = 0;
    // A single transaction spans the accounts, confirmed after the last one, so a failure halfway
    // does not confirm the earlier ones.
    fw::Transacao transacao(con);
    for (std::size_t i = 0; i < contas->RecordCount(); ++i) {
        const ContaDemoConferenciaBancaria c{contas->Valor(i, 0).AsInt(), contas->Valor(i, 1).AsInt(),
                                             contas->Valor(i, 2).AsInt64(), contas->Valor(i, 3).AsInt64(),
                                             contas->Valor(i, 4).AsData()};
        const auto despesas = fw::demo::ContaAnaliticaDemo(con, c.empresa, "Despesas Bancárias");
        auto receitas = fw::demo::ContaAnaliticaDemo(con, c.empresa, "Clientes Diversos");
        // The sales account stands in when the plan has no "Clientes Diversos".
        if (!receitas) receitas = fw::demo::ContaAnaliticaDemo(con, c.empresa, "Venda de Mercadorias");
        // Decided before anything is written for the account, so a company lacking either ledger
        // account gets neither link nor lines and is not counted in the message.
        if (!despesas || !receitas) continue;
        VincularContaDemoConferencia(con, c);
        PreencherEmpresaDemoConferencia(sessao, c, *receitas, *despesas);
        ++feitas;
    }
    transacao.Confirmar();
    saida << fmt::format("  conferência de extratos em {} contas bancárias\n", feitas);
}

} // namespace

static const fw::RegistrarDemo demoConferenciaExtrato{"Conferência de extratos", 320,
                                                      &PreencherDemoConferenciaExtrato};

} // namespace vorn::demo
