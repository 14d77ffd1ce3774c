/*
 * Keeps the installment rows of a loan contract and of its renegotiations: builds a plan from the
 * stored contract fields when no rows exist, reads the rows back when they do, and writes or
 * deletes them. A caller loads a grid, lets it be edited and hands it to Gravar with the fields it
 * was made from; Gravar locks the contract, compares those fields with the stored ones, then
 * inserts a first plan or updates the changed rows. A renegotiation code of 0 stands for the
 * contract itself and decides which variant of a step runs. The two plan deletions open no
 * transaction, so they belong inside the caller's.
 */
#include "core/loans/ServicoPlanoEmprestimo.h"

#include "core/loans/MensagensEmprestimo.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

namespace vorn {

namespace {

// The values are passed as a plain list, so the parameters must stay in the order
// ValoresAcordoPlano gives them. The columns carry no alias: the text serves the contract,
// renegotiation and installment tables alike.
constexpr const char* kCondicaoAcordoPlano =
    "CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and CODIGOACORDO = :pAcordo";

fw::Valores ValoresAcordoPlano(const ChavePlanoEmprestimo& c) {
    return {fw::Variant(c.empresa), fw::Variant(c.estab), fw::Variant(c.acordo)};
}

// For conditions that add :pRenegociacao; it is the fourth value, so it has to come after the
// three contract parameters in the SQL.
fw::Valores ValoresRenegociacaoPlano(const ChavePlanoEmprestimo& c) {
    return {fw::Variant(c.empresa), fw::Variant(c.estab), fw::Variant(c.acordo), fw::Variant(c.renegociacao)};
}

// NULL reads as a default value here and in the two helpers below, so an empty column neither
// stops a load nor makes the same contract look changed when MesmaOrigem compares two reads.
fw::Decimal DecimalPlanoEmp(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal{} : v.AsDecimal();
}

int InteiroPlanoEmp(const fw::Variant& v) {
    return v.IsNull() ? 0 : v.AsInt();
}

fw::Data DataPlanoEmp(const fw::Variant& v) {
    return v.IsNull() ? fw::Data{} : v.AsData();
}

// The number alone does not identify a row: a renegotiation that restarts its numbering can have
// an installment 3 beside the contract's own installment 3, told apart by the renegotiation code.
bool MesmaParcela(const ParcelaEmprestimo& a, const ParcelaEmprestimo& b) {
    return std::tie(a.tipoParcela, a.numeroParcela, a.codigoRenegociacao) ==
           std::tie(b.tipoParcela, b.numeroParcela, b.codigoRenegociacao);
}

// The four values a user may change on a stored plan.
bool EditaveisIguais(const ParcelaEmprestimo& a, const ParcelaEmprestimo& b) {
    // Amortization, interest and the installment value are left out: a grid row that differs from
    // the stored one only there counts as unchanged and is not written.
    return a.vencimento == b.vencimento && a.valorTarifa == b.valorTarifa && a.valorSeguro == b.valorSeguro &&
           a.valorIOF == b.valorIOF;
}

// The numbering after the paid installments moves with payments, not with the contract; it only matters to
// rows about to be inserted.
bool MesmaOrigem(DadosPlanoEmprestimo lida, const DadosPlanoEmprestimo& origem, bool inserir) {
    // `lida` is a copy, so its number can be levelled before the comparison. Example: a grid made
    // when installment 4 was the last paid carries 4; if 5 is paid meanwhile, the stored read
    // gives 5. An update still passes, while an insert is refused, since its new rows would start
    // from the wrong number.
    if (!inserir) lida.numeroAnterior = origem.numeroAnterior;
    return lida == origem;
}

} // namespace

fw::Conexao& ServicoPlanoEmprestimo::Con() const {
    return sessao_.GetConexao();
}

// For the contract itself any row counts, renegotiated ones included. For a renegotiation the
// contract's rows do not count, so its first save is an insert even though the contract already
// has a plan.
bool ServicoPlanoEmprestimo::PossuiParcelas(const ChavePlanoEmprestimo& chave) const {
    if (chave.renegociacao > 0) return RenegociacaoTemParcelas(chave);
    return !fw::ExecutarSQL(
                Con(), std::string("select 1 from PARCELAACORDOEMPRESTIMO where ") + kCondicaoAcordoPlano,
                ValoresAcordoPlano(chave))
                ->IsEmpty();
}

bool ServicoPlanoEmprestimo::RenegociacaoTemParcelas(const ChavePlanoEmprestimo& chave) const {
    return !fw::ExecutarSQL(Con(),
                            std::string("select 1 from PARCELAACORDOEMPRESTIMO where ") +
                                kCondicaoAcordoPlano + " and CODIGORENEGOCIACAO = :pRenegociacao",
                            ValoresRenegociacaoPlano(chave))
                ->IsEmpty();
}

std::vector<ParcelaEmprestimo>
ServicoPlanoEmprestimo::ParcelasGravadas(const ChavePlanoEmprestimo& chave) const {
    sessao_.ExigirEmpresa(chave.empresa);
    // With renegotiation 0 the list becomes (0, 0) and gives the contract's rows only; with 2 it
    // gives the contract's rows first and then those of renegotiation 2, leaving out any other
    // renegotiation. The columns are read by position below, so a change in the select list has to
    // move the indexes too.
    const auto rs = fw::ExecutarSQL(
        Con(),
        "select TIPOPARCELA, NUMEROPARCELA, CODIGORENEGOCIACAO, VENCIMENTO, VALORTARIFA, VALORSEGURO, "
        "VALORIOF, "
        "VALORAMORTIZACAO, VALORJUROS, VALORPARCELA, VALOREMPRESTIMO, SITUACAO, PROVISAO, LCTOCONTABIL "
        "from PARCELAACORDOEMPRESTIMO where CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab and "
        "CODIGOACORDO = :pAcordo and CODIGORENEGOCIACAO in (0, :pRenegociacao) "
        "order by CODIGORENEGOCIACAO, TIPOPARCELA, NUMEROPARCELA",
        ValoresRenegociacaoPlano(chave));
    std::vector<ParcelaEmprestimo> parcelas;
    parcelas.reserve(rs->RecordCount());
    for (const auto& l : rs->Linhas()) {
        ParcelaEmprestimo p;
        p.tipoParcela = l[0].AsInt();
        p.numeroParcela = l[1].AsInt();
        p.codigoRenegociacao = l[2].AsInt();
        p.vencimento = DataPlanoEmp(l[3]);
        p.valorTarifa = DecimalPlanoEmp(l[4]);
        p.valorSeguro = DecimalPlanoEmp(l[5]);
        p.valorIOF = DecimalPlanoEmp(l[6]);
        p.valorAmortizacao = DecimalPlanoEmp(l[7]);
        p.valorJuros = DecimalPlanoEmp(l[8]);
        p.valorParcela = DecimalPlanoEmp(l[9]);
        p.valorEmprestimo = DecimalPlanoEmp(l[10]);
        p.situacao = InteiroPlanoEmp(l[11]);
        // Only 1 sets the flag; NULL and 0 both read as false.
        p.provisao = InteiroPlanoEmp(l[12]) == 1;
        p.lctoContabil = InteiroPlanoEmp(l[13]) == 1;
        parcelas.push_back(p);
    }
    return parcelas;
}

// The renegotiation code and the previous number are not set here and keep their defaults. Values
// are taken by position, in the order of the select list.
DadosPlanoEmprestimo ServicoPlanoEmprestimo::DadosAcordo(const ChavePlanoEmprestimo& chave) const {
    const auto rs = fw::ExecutarSQL(
        Con(),
        std::string("select VALORCONTRATO, PERCENTUALJUROS, PARCELAS, OPCAOAMORTIZACAO, MODALIDADE, "
                    "DATACONTRATO, DATAVENCIMENTO, VALORENCARGOS, TIPOIOF, VALORIOF, TIPOSEGURO, VALORSEGURO "
                    "from ACORDOEMPRESTIMO where ") +
            kCondicaoAcordoPlano,
        ValoresAcordoPlano(chave));
    if (rs->IsEmpty()) throw fw::ENError(msgEmprestimo::AcordoNaoEncontrado);
    const auto& l = rs->Linhas().front();
    return {.capital = DecimalPlanoEmp(l[0]),
            .taxaPercentual = DecimalPlanoEmp(l[1]),
            .parcelas = InteiroPlanoEmp(l[2]),
            .opcaoAmortizacao = InteiroPlanoEmp(l[3]),
            .modalidade = InteiroPlanoEmp(l[4]),
            .dataContrato = DataPlanoEmp(l[5]),
            .primeiroVencimento = DataPlanoEmp(l[6]),
            .valorEncargos = DecimalPlanoEmp(l[7]),
            .tipoIOF = InteiroPlanoEmp(l[8]),
            .valorIOF = DecimalPlanoEmp(l[9]),
            .tipoSeguro = InteiroPlanoEmp(l[10]),
            .valorSeguro = DecimalPlanoEmp(l[11])};
}

// A renegotiation takes the contract's system and modality; with REINICIARPARCELAS '0' its numbers go on
// after the last paid installment (after the contract's count when none is paid).
DadosPlanoEmprestimo ServicoPlanoEmprestimo::DadosRenegociacao(const ChavePlanoEmprestimo& chave) const {
    // The subquery looks for the highest paid number over the whole contract, renegotiated rows
    // included and type 0 left out. With no paid installment max gives NULL, which is what tells
    // that case apart below.
    const auto rs = fw::ExecutarSQL(
        Con(),
        "select R.VALORRENEGOCIADO, R.PERCENTUALJUROS, R.PARCELAS, A.OPCAOAMORTIZACAO, A.MODALIDADE, "
        "R.DATARENEGOCIACAO, R.DATAVENCIMENTO, R.REINICIARPARCELAS, A.PARCELAS, "
        "(select max(P.NUMEROPARCELA) from PARCELAACORDOEMPRESTIMO P where P.CODIGOEMPRESA = A.CODIGOEMPRESA "
        "and P.CODIGOESTAB = A.CODIGOESTAB and P.CODIGOACORDO = A.CODIGOACORDO and P.SITUACAO = 2 "
        "and P.TIPOPARCELA <> 0) "
        "from RENEGOCIACAOEMPRESTIMO R join ACORDOEMPRESTIMO A on A.CODIGOEMPRESA = R.CODIGOEMPRESA and "
        "A.CODIGOESTAB = R.CODIGOESTAB and A.CODIGOACORDO = R.CODIGOACORDO "
        "where R.CODIGOEMPRESA = :pEmpresa and R.CODIGOESTAB = :pEstab and R.CODIGOACORDO = :pAcordo and "
        "R.CODIGORENEGOCIACAO = :pRenegociacao",
        ValoresRenegociacaoPlano(chave));
    if (rs->IsEmpty()) throw fw::ENError(msgEmprestimo::RenegociacaoNaoEncontrada);
    const auto& l = rs->Linhas().front();
    // A NULL flag counts as not restarting, the same as '0'.
    const bool reiniciar = !l[7].IsNull() && l[7].AsString() == "1";
    // Example: a contract of 12 installments with 1 to 5 paid gives 5; with none paid it gives 12,
    // the contract's count.
    const int anterior = l[9].IsNull() ? InteiroPlanoEmp(l[8]) : l[9].AsInt();
    // Charges, IOF and insurance are not read from the contract; they keep their defaults in a
    // renegotiation's plan.
    return {.capital = DecimalPlanoEmp(l[0]),
            .taxaPercentual = DecimalPlanoEmp(l[1]),
            .parcelas = InteiroPlanoEmp(l[2]),
            .opcaoAmortizacao = InteiroPlanoEmp(l[3]),
            .modalidade = InteiroPlanoEmp(l[4]),
            .dataContrato = DataPlanoEmp(l[5]),
            .primeiroVencimento = DataPlanoEmp(l[6]),
            .codigoRenegociacao = static_cast<int>(chave.renegociacao),
            .numeroAnterior = reiniciar ? 0 : anterior};
}

// Both the load and the check inside Gravar read through here, so the two sets of fields are built
// the same way and can be compared for equality.
DadosPlanoEmprestimo ServicoPlanoEmprestimo::DadosDoPlano(const ChavePlanoEmprestimo& chave) const {
    sessao_.ExigirEmpresa(chave.empresa);
    return chave.renegociacao > 0 ? DadosRenegociacao(chave) : DadosAcordo(chave);
}

std::vector<ParcelaEmprestimo>
ServicoPlanoEmprestimo::GerarParcelas(const ChavePlanoEmprestimo& chave) const {
    return GeradorParcelasEmprestimo::Gerar(DadosDoPlano(chave));
}

std::vector<ParcelaEmprestimo> ServicoPlanoEmprestimo::Carregar(const ChavePlanoEmprestimo& chave) const {
    return PossuiParcelas(chave) ? ParcelasGravadas(chave) : GerarParcelas(chave);
}

// Lets the caller keep the very fields the grid came from and pass them on to Gravar. If they were
// read only after the plan, a change made in between would be in them but not in the grid, and the
// check in Gravar would let the old grid through.
std::vector<ParcelaEmprestimo> ServicoPlanoEmprestimo::Carregar(const ChavePlanoEmprestimo& chave,
                                                                const DadosPlanoEmprestimo& origem) const {
    return PossuiParcelas(chave) ? ParcelasGravadas(chave) : GeradorParcelasEmprestimo::Gerar(origem);
}

int ServicoPlanoEmprestimo::InserirProprias(const ChavePlanoEmprestimo& chave,
                                            const std::vector<ParcelaEmprestimo>& grade) {
    // Pointers into `grade`, not copies: the grid must stay untouched until the insert below is
    // done.
    std::vector<const ParcelaEmprestimo*> novas;
    for (const auto& p : grade)
        // A renegotiation writes only its own new rows; the contract's stay as stored.
        if (p.codigoRenegociacao == chave.renegociacao) novas.push_back(&p);
    // A block of rows per statement, about two hundred values (preparing the parameters grows with their
    // square): a plan of hundreds of installments in a few dozen round trips.
    constexpr std::size_t kParcelasPorBloco = 11;
    // Each row has 18 values, so a block of 11 rows binds 198. The values pushed for a row must
    // follow the order of this column list.
    fw::InserirEmBlocos(
        Con(), "PARCELAACORDOEMPRESTIMO",
        {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOACORDO", "CODIGORENEGOCIACAO", "TIPOPARCELA", "NUMEROPARCELA",
         "VENCIMENTO", "VALORTARIFA", "VALORSEGURO", "VALORIOF", "VALORAMORTIZACAO", "VALORJUROS",
         "VALORPARCELA", "VALOREMPRESTIMO", "SITUACAO", "PROVISAO", "LCTOCONTABIL", "RENEGOCIACAO"},
        novas.size(),
        [&](std::size_t i, std::vector<fw::Variant>& v) {
            const ParcelaEmprestimo& p = *novas[i];
            // Situation, provision and entry flags are written as 0 whatever the grid holds, so a
            // new row starts open and without entries.
            v.insert(v.end(),
                     {fw::Variant(chave.empresa), fw::Variant(chave.estab), fw::Variant(chave.acordo),
                      fw::Variant(p.codigoRenegociacao), fw::Variant(p.tipoParcela),
                      fw::Variant(p.numeroParcela), fw::Variant(p.vencimento), fw::Variant(p.valorTarifa),
                      fw::Variant(p.valorSeguro), fw::Variant(p.valorIOF), fw::Variant(p.valorAmortizacao),
                      fw::Variant(p.valorJuros), fw::Variant(p.valorParcela), fw::Variant(p.valorEmprestimo),
                      fw::Variant(0), fw::Variant(0), fw::Variant(0),
                      fw::Variant(p.EhRenegociacao() ? 1 : 0)});
        },
        {}, kParcelasPorBloco);
    return static_cast<int>(novas.size());
}

// Answers false when nothing editable changed. That test comes before the one for payment, so a
// grid still saves with its paid rows in it as long as they were not touched.
bool ServicoPlanoEmprestimo::AtualizarAlterada(const ChavePlanoEmprestimo& chave, const ParcelaEmprestimo& p,
                                               const std::vector<ParcelaEmprestimo>& gravadas) {
    const auto gravada =
        std::find_if(gravadas.begin(), gravadas.end(), [&](const auto& g) { return MesmaParcela(g, p); });
    // A grid row with no stored counterpart is refused, not inserted: the stored plan changed
    // after the grid was loaded, or the row never belonged to it.
    if (gravada == gravadas.end())
        throw fw::ENError(fmt::format(fmt::runtime(msgEmprestimo::ParcelaNaoEncontrada), p.numeroParcela));
    if (EditaveisIguais(*gravada, p)) return false;
    // The situation is taken from the stored row, read under the contract's lock, because the
    // grid's may predate a payment.
    if (gravada->situacao == static_cast<int>(SituacaoParcela::Quitado))
        throw fw::ENError(msgEmprestimo::ParcelaComPagamento);
    // The row is found by its own renegotiation code, not the key's: a renegotiation's grid also
    // carries contract rows, stored under 0.
    fw::ExecutarSQLDireto(
        Con(),
        "update PARCELAACORDOEMPRESTIMO set VENCIMENTO = :pVencimento, VALORTARIFA = :pTarifa, "
        "VALORSEGURO = :pSeguro, VALORIOF = :pIOF where CODIGOEMPRESA = :pEmpresa and CODIGOESTAB = :pEstab "
        "and CODIGOACORDO = :pAcordo and CODIGORENEGOCIACAO = :pRenegociacao and TIPOPARCELA = :pTipo and "
        "NUMEROPARCELA = :pNumero",
        {fw::Variant(p.vencimento), fw::Variant(p.valorTarifa), fw::Variant(p.valorSeguro),
         fw::Variant(p.valorIOF), fw::Variant(chave.empresa), fw::Variant(chave.estab),
         fw::Variant(chave.acordo), fw::Variant(p.codigoRenegociacao), fw::Variant(p.tipoParcela),
         fw::Variant(p.numeroParcela)});
    return true;
}

// The open installments of the contract and of its other renegotiations give way to this one's; an open
// installment that already has entries or provisions would leave them naming nothing, so it refuses.
void ServicoPlanoEmprestimo::SubstituirParcelasAbertas(const ChavePlanoEmprestimo& chave) {
    // Paid and partly paid rows stay, as do those of type 0. Example: saving renegotiation 2 over
    // a contract with 1 to 5 paid and 6 to 12 open removes 6 to 12 and the open rows of
    // renegotiation 1. The check and the delete share this condition, so the rows examined are the
    // rows removed.
    const std::string condicao =
        std::string(kCondicaoAcordoPlano) +
        " and CODIGORENEGOCIACAO <> :pRenegociacao and SITUACAO = 0 and TIPOPARCELA <> 0";
    const auto comLancamentos = fw::ExecutarSQL(Con(),
                                                "select 1 from PARCELAACORDOEMPRESTIMO where " + condicao +
                                                    " and (LCTOCONTABIL = 1 or PROVISAO = 1)",
                                                ValoresRenegociacaoPlano(chave));
    if (!comLancamentos->IsEmpty()) throw fw::ENError(msgEmprestimo::ParcelasAbertasComLancamentos);
    fw::ExecutarSQLDireto(Con(), "delete from PARCELAACORDOEMPRESTIMO where " + condicao,
                          ValoresRenegociacaoPlano(chave));
}

// The contract row (and the renegotiation's) is locked before the plan is written and read again after:
// a delete by another session either waits for this save and then takes its rows, or ends first and this
// save finds the contract gone, so no plan is left naming nothing.
void ServicoPlanoEmprestimo::TravarAcordo(const ChavePlanoEmprestimo& chave) {
    // The contract is locked first and the renegotiation second; keep that order in any code that
    // takes both, or two sessions could wait for each other.
    fw::TravarLinhas(Con(), "ACORDOEMPRESTIMO", kCondicaoAcordoPlano, ValoresAcordoPlano(chave));
    if (fw::ExecutarSQL(Con(), std::string("select 1 from ACORDOEMPRESTIMO where ") + kCondicaoAcordoPlano,
                        ValoresAcordoPlano(chave))
            ->IsEmpty())
        throw fw::ENError(msgEmprestimo::AcordoNaoEncontrado);
    // The contract's own plan has no renegotiation row to lock.
    if (chave.renegociacao <= 0) return;
    const std::string condicao =
        std::string(kCondicaoAcordoPlano) + " and CODIGORENEGOCIACAO = :pRenegociacao";
    fw::TravarLinhas(Con(), "RENEGOCIACAOEMPRESTIMO", condicao, ValoresRenegociacaoPlano(chave));
    if (fw::ExecutarSQL(Con(), "select 1 from RENEGOCIACAOEMPRESTIMO where " + condicao,
                        ValoresRenegociacaoPlano(chave))
            ->IsEmpty())
        throw fw::ENError(msgEmprestimo::RenegociacaoNaoEncontrada);
}

// The grid comes by value because the charges are cleared in it before writing; the caller's own
// copy keeps what the user typed.
int ServicoPlanoEmprestimo::Gravar(const ChavePlanoEmprestimo& chave, const DadosPlanoEmprestimo& origem,
                                   std::vector<ParcelaEmprestimo> grade) {
    sessao_.ExigirEmpresa(chave.empresa);
    // The grid is checked before the transaction opens, so a missing due date is refused without
    // taking the lock.
    for (auto& p : grade) {
        // Charges belong to the contract row.
        if (!p.EhContratacao()) p.valorTarifa = fw::Decimal{};
        if (p.vencimento.IsNull())
            throw fw::EnField(
                "DATAVENCIMENTO",
                fmt::format(fmt::runtime(msgEmprestimo::VencimentoObrigatorio), p.numeroParcela));
    }
    fw::Transacao transacao(Con());
    TravarAcordo(chave);
    // Asked only after the lock: of two sessions saving the first plan at once, the second waits,
    // finds the rows of the first and takes the update path instead of inserting them twice.
    const bool gravado = PossuiParcelas(chave);
    // Another session may have changed the contract since the grid was made and committed while this save
    // waited for the lock: a plan built from the old values would be stored as the contract's.
    if (!MesmaOrigem(DadosDoPlano(chave), origem, !gravado))
        throw fw::ENError(msgEmprestimo::AcordoAlteradoOutroUsuario);
    int escritas = 0;
    // Runs on every save of a renegotiation, not just its first, and before the stored rows are
    // read: a grid row it has just removed is then refused as not found. The removed rows are not
    // part of the count returned.
    if (chave.renegociacao > 0) SubstituirParcelasAbertas(chave);
    if (!gravado) {
        escritas = InserirProprias(chave, grade);
    } else {
        // Read once for the whole grid; each row is then compared in memory, and only a changed
        // one costs a statement.
        const auto gravadas = ParcelasGravadas(chave);
        for (const auto& p : grade)
            if (AtualizarAlterada(chave, p, gravadas)) ++escritas;
    }
    // An exception thrown before this point leaves the plan as it was, the removal of open
    // installments included.
    transacao.Confirmar();
    return escritas;
}

// Without a renegotiation filter, the checks and the delete cover the whole contract, so one paid
// renegotiated row is enough to keep every row.
void ServicoPlanoEmprestimo::ExcluirPlanoAcordo(const ChavePlanoEmprestimo& chave) {
    sessao_.ExigirEmpresa(chave.empresa);
    // A plan save under way in another session ends before its rows are read here.
    fw::TravarLinhas(Con(), "ACORDOEMPRESTIMO", kCondicaoAcordoPlano, ValoresAcordoPlano(chave));
    const std::string condicao =
        std::string("select 1 from PARCELAACORDOEMPRESTIMO where ") + kCondicaoAcordoPlano;
    if (!fw::ExecutarSQL(Con(), condicao + " and SITUACAO = 2", ValoresAcordoPlano(chave))->IsEmpty())
        throw fw::EnField("CODIGOACORDO", msgEmprestimo::AcordoComPagamentos);
    if (!fw::ExecutarSQL(Con(), condicao + " and (LCTOCONTABIL = 1 or PROVISAO = 1)",
                         ValoresAcordoPlano(chave))
             ->IsEmpty())
        throw fw::EnField("CODIGOACORDO", msgEmprestimo::AcordoComLancamentos);
    fw::ExecutarSQLDireto(Con(),
                          std::string("delete from PARCELAACORDOEMPRESTIMO where ") + kCondicaoAcordoPlano,
                          ValoresAcordoPlano(chave));
}

// Touches only rows with this renegotiation's code. The open installments that its save removed
// from the contract are not brought back here.
void ServicoPlanoEmprestimo::ExcluirPlanoRenegociacao(const ChavePlanoEmprestimo& chave) {
    sessao_.ExigirEmpresa(chave.empresa);
    const std::string condicao = std::string("select 1 from PARCELAACORDOEMPRESTIMO where ") +
                                 kCondicaoAcordoPlano + " and CODIGORENEGOCIACAO = :pRenegociacao";
    // Payments are tested first, so a plan that has both payments and entries is refused for its
    // payments. The message takes the refused action as its argument.
    if (!fw::ExecutarSQL(Con(), condicao + " and SITUACAO = 2", ValoresRenegociacaoPlano(chave))->IsEmpty())
        throw fw::EnField("CODIGORENEGOCIACAO",
                          fmt::format(fmt::runtime(msgEmprestimo::RenegociacaoComParcelas), "excluir"));
    if (!fw::ExecutarSQL(Con(), condicao + " and (LCTOCONTABIL = 1 or PROVISAO = 1)",
                         ValoresRenegociacaoPlano(chave))
             ->IsEmpty())
        throw fw::EnField("CODIGORENEGOCIACAO", msgEmprestimo::RenegociacaoComLancamentos);
    // The filter is spelled out again because `condicao` begins with the select; keep both the
    // same, or rows could go that were not checked.
    fw::ExecutarSQLDireto(Con(),
                          std::string("delete from PARCELAACORDOEMPRESTIMO where ") + kCondicaoAcordoPlano +
                              " and CODIGORENEGOCIACAO = :pRenegociacao",
                          ValoresRenegociacaoPlano(chave));
}

} // namespace vorn
