/*
 * Turns selected loan installments into journal entries. A first pass reads the selection into
 * snapshots of plan and payment data. A second pass picks the provision or the payment side of
 * each installment, filters the contract's accounting table for that side, evaluates the rules
 * over the snapshot's values and hands the lines to the poster. The callback given to the poster
 * writes the relation rows and sets the mark that steers the next run: a provisioned installment
 * moves to its payment side, and one whose payment is posted is skipped. Outcomes are counted and
 * shown in the message tree.
 */
#include "core/loans/ServicoLancamentosEmprestimo.h"

#include "core/loans/MensagensEmprestimo.h"
#include "core/loans/ParcelaEmprestimo.h"
#include "entries/journal/LancadorTabelaContabil.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <cctype>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace vorn {

namespace {

constexpr const char* kTagContabilizacaoEmprestimo = "ContabilizacaoEmprestimo";
constexpr const char* kOrigemEmprestimo = "CE";

// One installment as read before posting. The fields down to renegociacao come from the plan row
// and its contract; those from pago on are totals over the installment's payments. juros is the
// interest planned for the installment, while jurosPgto is the interest recorded in its payments,
// and the rules reach them under different names. saldo holds VALOREMPRESTIMO.
struct DadosParcelaLcto {
    int situacao = 0;
    bool provisao = false;
    bool lctoContabil = false;
    fw::Decimal tarifa, seguro, iof, juros, parcela, saldo;
    // 0 when the contract names no accounting table.
    std::int64_t tabela = 0;
    std::string contrato;
    bool renegociacao = false;
    fw::Decimal pago, jurosPgto, multa, desconto;
    fw::Data dataPgto;
};

// Null columns count as zero, so a rule made of absent charges comes to zero and its line is left
// out.
fw::Decimal DecimalLcto(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal{} : v.AsDecimal();
}

// Reads the plan row joined to its contract, then the payment totals. Answers nothing when the row
// is gone, which Executar counts as a failure of that installment alone. Columns are taken by
// position, so the select list and the indexes below must change together.
std::optional<DadosParcelaLcto> LerParcelaLcto(fw::Conexao& con, const ParcelaSelecionada& p) {
    const auto rs = fw::ExecutarSQL(
        con,
        std::string(
            "select P.SITUACAO, P.PROVISAO, P.LCTOCONTABIL, P.VALORTARIFA, P.VALORSEGURO, P.VALORIOF, "
            "P.VALORJUROS, P.VALORPARCELA, P.VALOREMPRESTIMO, A.CODIGOTABCTBFIS, A.NOMEBANCO, "
            "A.NUMEROCONTRATO, P.RENEGOCIACAO from PARCELAACORDOEMPRESTIMO P join ACORDOEMPRESTIMO A on "
            "A.CODIGOEMPRESA = P.CODIGOEMPRESA and A.CODIGOESTAB = P.CODIGOESTAB and A.CODIGOACORDO = "
            "P.CODIGOACORDO where ") +
            ParcelaSelecionada::CondicaoChave("P"),
        p.ValoresChave());
    if (rs->IsEmpty()) return std::nullopt;
    const auto& l = rs->Linhas().front();
    DadosParcelaLcto d{.situacao = l[0].IsNull() ? 0 : l[0].AsInt(),
                       .provisao = !l[1].IsNull() && l[1].AsInt() == 1,
                       .lctoContabil = !l[2].IsNull() && l[2].AsInt() == 1,
                       .tarifa = DecimalLcto(l[3]),
                       .seguro = DecimalLcto(l[4]),
                       .iof = DecimalLcto(l[5]),
                       .juros = DecimalLcto(l[6]),
                       .parcela = DecimalLcto(l[7]),
                       .saldo = DecimalLcto(l[8]),
                       .tabela = l[9].IsNull() ? 0 : l[9].AsInt64(),
                       .contrato = (l[10].IsNull() ? std::string() : l[10].AsString()) + "-" +
                                   (l[11].IsNull() ? std::string() : l[11].AsString()),
                       .renegociacao = !l[12].IsNull() && l[12].AsInt() == 1};
    // An aggregate without group by returns one row even when there are no payments, so front()
    // has a row to read. The sums are null then and become zero, and the date stays empty. Two
    // payments of 300 and 200 give pago 500, dated at the later one.
    const auto pg =
        fw::ExecutarSQL(con,
                        std::string("select sum(VALORPAGO), sum(VALORJUROS), sum(VALORMULTA), "
                                    "sum(VALORDESCONTO), max(DATAPGTO) from PAGAMENTOPARCELAEMPRESTIMO "
                                    "where ") +
                            ParcelaSelecionada::CondicaoChave(),
                        p.ValoresChave());
    const auto& g = pg->Linhas().front();
    d.pago = DecimalLcto(g[0]);
    d.jurosPgto = DecimalLcto(g[1]);
    d.multa = DecimalLcto(g[2]);
    d.desconto = DecimalLcto(g[3]);
    d.dataPgto = g[4].IsNull() ? fw::Data{} : g[4].AsData();
    return d;
}

// Chooses the side to post. A contract row (type 0) has no provision; another row goes to the
// provision until PROVISAO is 1 and to the payment from then on. An installment of type 1 with
// PROVISAO 0 is provisioned by one run, and a later run takes its payment.
bool EhProvisaoLcto(const ParcelaSelecionada& p, const DadosParcelaLcto& d) {
    return !d.provisao && p.tipoParcela != 0;
}

// Types other than 0 and 1 read as Financiamento. Installment 3 of type 1 gives "(Contrato:
// Banco-123 | Tipo: Emprestimo | Parcela: 3)".
std::string DescricaoParcelaLcto(const ParcelaSelecionada& p, const DadosParcelaLcto& d) {
    const char* tipo = p.tipoParcela == 0 ? "Contrato" : p.tipoParcela == 1 ? "Emprestimo" : "Financiamento";
    return fmt::format("(Contrato: {} | Tipo: {} | Parcela: {})", d.contrato, tipo, p.numeroParcela);
}

// The table lines each engine takes, matched on the rule's upper-case text.
bool LinhaDoMotor(const LinhaTabelaContabil& linha, bool provisao, int tipoParcela) {
    // Trimming and upper case make the match independent of how the rule was typed.
    const auto regra = fw::MaiusculaASCII(fw::Trim(linha.regra));
    // The provision takes a rule only when it is exactly one of these two names; a formula that
    // combines them is not picked up.
    if (provisao) return regra == "VLRPROVPARCCURTOPRAZO" || regra == "VLRPROVJUROCURTOPRAZO";
    std::set<std::string> nomes{"VLRIOF", "VLRSEGURO"};
    if (tipoParcela != 0)
        nomes.insert({"VLRPARCEMPFIN", "VLRAPROJUROEMP"});
    else
        nomes.insert({"VLRCONTABIL", "VLRENCARGCONTRAT", "VLRPROVJUROLONGPRAZO"});
    // Interest, fine and discount match anywhere in the rule, so formulas pass:
    // "vlrParcEmpFin-vlrDesc" is taken through VLRDESC. The names in the set must be the whole
    // rule.
    return nomes.contains(regra) || regra.find("VLRJUROS") != std::string::npos ||
           regra.find("VLRMULTA") != std::string::npos || regra.find("VLRDESC") != std::string::npos;
}

// A rule as the user reads it: each value it names by its caption ("vlrJuros+vlrMulta-vlrDesc" is "Juros
// pagos + Multa - Desconto"); a name the loans do not give stays as typed.
std::string TextoRegraLcto(const std::string& regra) {
    // Keys are in lower case because the lookup lowers the name first.
    static const std::map<std::string, const char*> captions{
        {"vlrcontabil", "Valor contábil do contrato"},
        {"vlrencargcontrat", "Tarifas contratuais"},
        {"vlrprovjurolongprazo", "Juros a apropriar do contrato"},
        {"vlriof", "IOF"},
        {"vlrseguro", "Seguro"},
        {"vlrparcempfin", "Valor pago da parcela"},
        {"vlraprojuroemp", "Apropriação dos juros da parcela"},
        {"vlrjuros", "Juros pagos"},
        {"vlrmulta", "Multa"},
        {"vlrdesc", "Desconto"},
        {"vlrprovparccurtoprazo", "Parcela transferida para o curto prazo"},
        {"vlrprovjurocurtoprazo", "Juros da parcela no curto prazo"}};
    std::string texto;
    std::string nome;
    // Writes out the name gathered so far and starts a new one. An empty name adds nothing, so two
    // separators in a row need no special case.
    const auto fecharNome = [&] {
        if (nome.empty()) return;
        const auto it = captions.find(fw::MinusculaASCII(nome));
        texto += it == captions.end() ? nome : it->second;
        nome.clear();
    };
    // Letters, digits and underscore build a name, and another character ends it. In "2*vlrIOF"
    // the 2 has no caption and stays, the operator gets its spaces and vlrIOF becomes IOF, giving
    // "2 * IOF".
    for (const char c : regra) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for accented bytes.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            nome += c;
            continue;
        }
        // The name goes out before the character that ended it, or the two would swap places.
        fecharNome();
        // Operators bring their own spaces, so the ones typed in the rule are dropped and never
        // double up.
        if (c == '+' || c == '-' || c == '*' || c == '/')
            texto += std::string(" ") + c + " ";
        else if (c != ' ')
            texto += c;
    }
    // A rule that ends in a name has no separator after it to write the name out.
    fecharNome();
    return texto;
}

using LancadoNaProvisaoLcto = std::multiset<std::tuple<std::int64_t, std::int64_t, fw::Decimal>>;

// The entries the provision of an installment posted, as (debit account, credit account, value).
LancadoNaProvisaoLcto LidoNaProvisaoLcto(fw::Conexao& con, const ParcelaSelecionada& p) {
    // The relation rows with PROVISAO '1' are the ones Executar writes on the provision side. The
    // result is a multiset because two provision entries may share accounts and value, and each of
    // them has to cover a rule of its own.
    const auto rs =
        fw::ExecutarSQL(con,
                        "select L.CONTACTBDEB, L.CONTACTBCRED, L.VALORLCTOCTB from PAGTOPARCELAEMPRESTIMOCTB "
                        "R join LCTOCTB L "
                        "on L.CODIGOEMPRESA = R.CODIGOEMPRESA and L.CHAVELCTOCTB = R.CHAVELCTOCTB where " +
                            ParcelaSelecionada::CondicaoChave("R") + " and R.PROVISAO = '1'",
                        p.ValoresChave());
    LancadoNaProvisaoLcto lancado;
    for (const auto& l : rs->Linhas())
        lancado.emplace(l[0].IsNull() ? 0 : l[0].AsInt64(), l[1].IsNull() ? 0 : l[1].AsInt64(),
                        l[2].AsDecimal());
    return lancado;
}

// A rule of the payment whose debit and credit the provision already posted for the same value is not posted
// again (a table that books the interest as expense at the provision and again at the payment): each posted
// provision entry covers one rule.
bool JaNaProvisaoLcto(LancadoNaProvisaoLcto& lancado, const std::vector<const LinhaTabelaContabil*>& linhas,
                      const std::string& regra, const fw::Decimal& valor) {
    // The rule's own lines give the account pair to look for. valor must come without its sign,
    // since that is how the entries were posted.
    std::vector<std::int64_t> debitos;
    std::vector<std::int64_t> creditos;
    for (const auto* l : linhas)
        if (l->regra == regra) (l->natureza == 1 ? debitos : creditos).push_back(l->conta);
    // Only a rule with one debit and one credit line maps to a single entry. A rule split over
    // several accounts, or with one side alone, is not compared and gets posted.
    if (debitos.size() != 1 || creditos.size() != 1) return false;
    const auto it = lancado.find({debitos.front(), creditos.front(), valor});
    if (it == lancado.end()) return false;
    // Erasing through the iterator removes one copy; erasing by key would drop the equal ones too.
    // With (310, 210, 50.00) posted twice, two rules of 50.00 on those accounts are covered and a
    // third is posted.
    lancado.erase(it);
    return true;
}

// The search resumes after the inserted text, so a replacement that contains the mark itself does
// not loop. The mark must not be empty, because an empty one is found at every position.
std::string SubstituirTodosLcto(std::string texto, std::string_view de, const std::string& para) {
    for (auto pos = texto.find(de); pos != std::string::npos; pos = texto.find(de, pos + para.size()))
        texto.replace(pos, de.size(), para);
    return texto;
}

// Fills the marks in a table line's complement. Bars are removed first, so one inside the
// contract's name would stay. "Parc. [NUMPARCELAACORDO] de [NUMACORDO]" for installment 4 of
// Banco-123 becomes "Parc. 4 de Banco-123".
std::string ComplementoLcto(std::string texto, const ParcelaSelecionada& p, const DadosParcelaLcto& d) {
    std::erase(texto, '|');
    texto = SubstituirTodosLcto(std::move(texto), "[NUMACORDO]", d.contrato);
    return SubstituirTodosLcto(std::move(texto), "[NUMPARCELAACORDO]", std::to_string(p.numeroParcela));
}

} // namespace

// Works in two passes, with dados[i] belonging to selecao[i]. A refusal in the first pass ends the
// run; in the second, an installment's problem becomes a message and a count, and the loop goes
// on.
ResumoLancamentosEmprestimo
ServicoLancamentosEmprestimo::Executar(const std::vector<ParcelaSelecionada>& selecao) {
    if (selecao.empty()) throw fw::ENError(msgEmprestimo::NenhumaParcelaSelecionada);
    auto& con = sessao_.GetConexao();
    // Company access is checked for the whole selection before the transaction opens, so a refused
    // company stops the run with nothing posted.
    for (const auto& p : selecao)
        sessao_.ExigirEmpresa(p.empresa);
    ResumoLancamentosEmprestimo resumo;
    fw::Transacao transacao(con);
    // Every selected installment is read before anything is written: a missing provision date refuses all.
    std::vector<std::optional<DadosParcelaLcto>> dados;
    dados.reserve(selecao.size());
    // A row that no longer exists keeps its place as an empty optional, so the indexes of both
    // vectors stay aligned.
    for (std::size_t i = 0; i < selecao.size(); ++i) {
        const auto& p = selecao[i];
        dados.push_back(LerParcelaLcto(con, p));
        // Only an open installment due for provision needs the date; a partly or fully paid one is
        // skipped in the second pass with a warning. The exception carries the position in the
        // selection and the field to fill in.
        if (dados.back() && EhProvisaoLcto(p, *dados.back()) && dados.back()->situacao == 0 &&
            p.dataProvisao.IsNull())
            throw EnParcelaRecusada(
                i, "DATAPROVCURTO",
                fmt::format("Parcela {}: {}", p.numeroParcela, msgEmprestimo::ProvisaoSemData));
    }
    // Tables by company, then by table code, loaded once per company. linhasTabela points into
    // these vectors, which stay in place because a std::map does not move its elements and nothing
    // changes them after loading.
    std::map<std::int64_t, std::map<std::int64_t, std::vector<LinhaTabelaContabil>>> tabelas;
    LancadorTabelaContabil lancador(sessao_, kTagContabilizacaoEmprestimo);
    lancador.SaldosEmLote(selecao.size());
    for (std::size_t i = 0; i < selecao.size(); ++i) {
        const auto& p = selecao[i];
        if (!dados[i]) {
            mensagens_.MsgTree(
                fw::TipoMensagem::Erro,
                fmt::format(fmt::runtime(msgEmprestimo::ParcelaNaoEncontradaLcto), p.numeroParcela), noPai_);
            ++resumo.falhas;
            continue;
        }
        const auto& d = *dados[i];
        const bool provisao = EhProvisaoLcto(p, d);
        const auto descricao = DescricaoParcelaLcto(p, d);
        // Skips an installment with a message under the run's parent node. The kind of message
        // also picks the counter: an error counts as a failure, anything else as ignored.
        const auto ignorar = [&](fw::TipoMensagem tipo, const std::string& texto) {
            mensagens_.MsgTree(tipo, texto, noPai_);
            ++(tipo == fw::TipoMensagem::Erro ? resumo.falhas : resumo.ignoradas);
        };
        // A partly paid installment is posted on neither side, so this check comes before the ones
        // that depend on the side.
        if (d.situacao == static_cast<int>(SituacaoParcela::Parcial)) {
            ignorar(fw::TipoMensagem::Aviso,
                    fmt::format(fmt::runtime(msgEmprestimo::ParcelaParcialLcto), descricao));
            continue;
        }
        // Still on the provision side yet already paid off: no provision is made, and PROVISAO
        // stays as it is.
        if (provisao && d.situacao == static_cast<int>(SituacaoParcela::Quitado)) {
            ignorar(fw::TipoMensagem::Aviso,
                    fmt::format(fmt::runtime(msgEmprestimo::QuitadaSemProvisao), descricao));
            continue;
        }
        // Provisioned but not paid, so there is no payment to post. The contract row has the same
        // need, but gets its own message under its node further down.
        if (!provisao && p.tipoParcela != 0 && d.situacao == static_cast<int>(SituacaoParcela::Aberto)) {
            ignorar(fw::TipoMensagem::Erro,
                    fmt::format(fmt::runtime(msgEmprestimo::SemPagamentoParcela), p.numeroParcela));
            continue;
        }
        // LCTOCONTABIL guards the payment side only. The provision side needs no such check, since
        // PROVISAO 1 already moves the installment off it.
        if (!provisao && d.lctoContabil) {
            ignorar(fw::TipoMensagem::Aviso, fmt::format(fmt::runtime(msgEmprestimo::JaLancada), descricao));
            continue;
        }
        // The node is made after the skips above, and the installment's remaining messages hang
        // under it.
        const int no =
            mensagens_.MsgTree(fw::TipoMensagem::Sucesso, "Lançamentos Contábeis: " + descricao, noPai_);
        if (!provisao && p.tipoParcela == 0 && d.situacao == static_cast<int>(SituacaoParcela::Aberto)) {
            mensagens_.MsgTree(fw::TipoMensagem::Erro, msgEmprestimo::SemPagamentoContrato, no);
            ++resumo.falhas;
            continue;
        }
        // Covers loading the tables, evaluating the rules and posting, so an exception in any of
        // them fails this installment only.
        try {
            if (!tabelas.contains(p.empresa))
                tabelas.emplace(
                    p.empresa, LancadorTabelaContabil::CarregarTabelas(sessao_, static_cast<int>(p.empresa)));
            const auto& daEmpresa = tabelas.at(p.empresa);
            std::vector<const LinhaTabelaContabil*> linhasTabela;
            // An unknown table code leaves the list empty and ends in the same error as a table
            // with no rule for this side.
            if (const auto t = daEmpresa.find(d.tabela); t != daEmpresa.end())
                for (const auto& l : t->second)
                    if (LinhaDoMotor(l, provisao, p.tipoParcela)) linhasTabela.push_back(&l);
            if (linhasTabela.empty()) {
                mensagens_.MsgTree(fw::TipoMensagem::Erro, msgEmprestimo::TabelaSemVariaveis, no);
                ++resumo.falhas;
                continue;
            }
            std::map<std::string, fw::Decimal> variaveis;
            if (provisao) {
                variaveis = {{"vlrProvParcCurtoPrazo", d.parcela}, {"vlrProvJuroCurtoPrazo", d.juros}};
            } else {
                // Interest of the contract, summed over its plan rows for the contract row's
                // long-term booking. For other rows it stays zero and the query is spared.
                fw::Decimal jurosContrato;
                if (p.tipoParcela == 0)
                    jurosContrato = DecimalLcto(
                        fw::ExecutarSQL(
                            con,
                            "select sum(VALORJUROS) from PARCELAACORDOEMPRESTIMO where CODIGOEMPRESA = "
                            ":pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo",
                            {fw::Variant(p.empresa), fw::Variant(p.estab), fw::Variant(p.acordo)})
                            ->Valor(0, 0));
                // vlrAproJuroEmp is the planned interest and vlrJuros the interest paid: with 40
                // planned and 45 paid, the two names give 40 and 45.
                variaveis = {{"vlrContabil", d.saldo},
                             {"vlrEncargContrat", d.tarifa},
                             {"vlrProvJuroLongPrazo", jurosContrato},
                             {"vlrIOF", d.iof},
                             {"vlrSeguro", d.seguro},
                             {"vlrParcEmpFin", d.pago},
                             {"vlrAproJuroEmp", d.juros},
                             {"vlrJuros", d.jurosPgto},
                             {"vlrMulta", d.multa},
                             {"vlrDesc", d.desconto}};
            }
            // The origin key joins agreement and type: agreement 15, type 1, gives EO15B1. The
            // installment number is not in it, so installments of one agreement and type share the
            // key, and the relation rows are what tie an entry to its installment. A payment is
            // dated by its latest payment date.
            OrigemLancamento origem{.empresa = static_cast<int>(p.empresa),
                                    .estab = static_cast<int>(p.estab),
                                    .data = provisao ? p.dataProvisao : d.dataPgto,
                                    .chaveOrigem = fmt::format("EO{}B{}", p.acordo, p.tipoParcela),
                                    .codigoOrigem = kOrigemEmprestimo};
            // A set, so a rule with a debit and a credit line is reported once.
            std::set<std::string> regras;
            // A provisioned installment's payment posts only what its provision did not.
            auto lancado = !provisao && d.provisao && p.tipoParcela != 0 ? LidoNaProvisaoLcto(con, p)
                                                                         : LancadoNaProvisaoLcto{};
            std::set<std::string> naProvisao;
            // The decision is made once per rule and reused for its other lines. JaNaProvisaoLcto
            // consumes the entry it matches, so asking again for the credit line could find
            // nothing and post that half alone.
            std::map<std::string, bool> regraNaProvisao;
            for (const auto* l : linhasTabela) {
                const auto valor = LancadorTabelaContabil::CalcularRegra(l->regra, variaveis);
                // A line of value 0 books nothing.
                if (valor == fw::Decimal{}) continue;
                const auto absoluto = valor < fw::Decimal{} ? -valor : valor;
                auto [decidida, nova] = regraNaProvisao.try_emplace(l->regra, false);
                if (nova) decidida->second = JaNaProvisaoLcto(lancado, linhasTabela, l->regra, absoluto);
                if (decidida->second) {
                    naProvisao.insert(l->regra);
                    continue;
                }
                // natureza 1 puts the account on the debit side and -1 on the credit side; the
                // other side stays 0. A negative result loses its sign but keeps its sides: -30 is
                // posted as 30.
                origem.linhas.push_back({.contaDebito = l->natureza == 1 ? l->conta : 0,
                                         .contaCredito = l->natureza == -1 ? l->conta : 0,
                                         .historico = l->historico,
                                         .complemento = ComplementoLcto(l->complemento, p, d),
                                         .valor = valor < fw::Decimal{} ? -valor : valor,
                                         .regra = l->regra});
                regras.insert(l->regra);
            }
            for (const auto& regra : naProvisao)
                mensagens_.MsgTree(fw::TipoMensagem::Aviso,
                                   "Já lançado na provisão: " + TextoRegraLcto(regra), no);
            // Zero values and rules covered by the provision can leave nothing to post. The mark
            // is not set then, so a later run looks at the installment again.
            if (origem.linhas.empty()) {
                mensagens_.MsgTree(fw::TipoMensagem::Aviso, msgEmprestimo::NenhumValorLcto, no);
                ++resumo.ignoradas;
                continue;
            }
            // The callback receives the keys of the entries created and records one relation row
            // for each, with the side in PROVISAO; LidoNaProvisaoLcto later finds the provision
            // entries through it.
            lancador.Lancar(origem, [&](const std::vector<std::int64_t>& chaves) {
                for (const auto chave : chaves)
                    fw::ExecutarSQLDireto(con,
                                          "insert into PAGTOPARCELAEMPRESTIMOCTB (CODIGOEMPRESA, "
                                          "CODIGOESTAB, CODIGOACORDO, TIPOPARCELA, "
                                          "NUMEROPARCELA, RENEGOCIACAO, CODIGORENEGOCIACAO, CHAVELCTOCTB, "
                                          "PROVISAO) values (:pEmpresa, "
                                          ":pEstab, :pAcordo, :pTipo, :pNumero, :pRenegociada, "
                                          ":pRenegociacao, :pChave, :pProvisao)",
                                          {fw::Variant(p.empresa), fw::Variant(p.estab),
                                           fw::Variant(p.acordo), fw::Variant(p.tipoParcela),
                                           fw::Variant(p.numeroParcela), fw::Variant(d.renegociacao ? 1 : 0),
                                           fw::Variant(p.renegociacao), fw::Variant(chave),
                                           fw::Variant(provisao ? "1" : "0")});
                // The date leads the value list because :pData comes before the key's placeholders
                // in the statement.
                if (provisao)
                    fw::ExecutarSQLDireto(
                        con,
                        std::string("update PARCELAACORDOEMPRESTIMO set PROVISAO = 1, DATAPROVCURTO = "
                                    ":pData where ") +
                            ParcelaSelecionada::CondicaoChave(),
                        {fw::Variant(p.dataProvisao), fw::Variant(p.empresa), fw::Variant(p.estab),
                         fw::Variant(p.acordo), fw::Variant(p.renegociacao), fw::Variant(p.tipoParcela),
                         fw::Variant(p.numeroParcela)});
                else
                    fw::ExecutarSQLDireto(
                        con,
                        std::string("update PARCELAACORDOEMPRESTIMO set LCTOCONTABIL = 1 where ") +
                            ParcelaSelecionada::CondicaoChave(),
                        p.ValoresChave());
            });
            // Shown after Lancar has returned, so no rule is listed as posted when the posting
            // raised.
            for (const auto& regra : regras)
                mensagens_.MsgTree(fw::TipoMensagem::Sucesso, TextoRegraLcto(regra), no);
            ++resumo.lancadas;
        } catch (const std::exception& e) {
            mensagens_.MsgTree(fw::TipoMensagem::Erro,
                               "Problema ao gerar lançamento " + descricao + ": " + e.what(), no);
            ++resumo.falhas;
        }
    }
    // Called before the commit and outside the try: an exception here leaves before Confirmar
    // instead of being counted against one installment.
    lancador.Concluir();
    transacao.Confirmar();
    return resumo;
}

} // namespace vorn
