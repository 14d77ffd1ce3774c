/*
 * Keeps account balances in a map ordered by company, establishment, account and date, and
 * corrects them as entries change. BuscarSaldo answers from the map or has Calcular read the
 * stored balances, then formats the result. Incluir, Excluir and Alterar split an entry into its
 * debit and credit sides through LadoQueConta and pass each side that counts to Somar or
 * Descartar. They touch only balances already kept, so one read later must find the entry in the
 * stored balances.
 */
#include "entries/journal/VornCacheSaldoLctoCtb_U.h"

#include "entries/managerial_balances/VornRepositorioSaldoCtb_U.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Formato.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {

// The nature picks the side: 1 takes the debit account, any other value the credit one. An entry
// with only one account filled yields one side and none for the other.
std::optional<TnCacheSaldoLctoCtb::Lado> TnCacheSaldoLctoCtb::LadoQueConta(const TnMapLctoCtb& lcto,
                                                                           int natureza) {
    const auto& conta = natureza == 1 ? lcto.CONTACTBDEB : lcto.CONTACTBCRED;
    // What the stored balances count: both kinds the corporate balance takes, every part filled.
    if (lcto.TIPOLANCAMENTO != "LN" && lcto.TIPOLANCAMENTO != "LS") return std::nullopt;
    if (!conta || !lcto.CODIGOESTAB || !lcto.DATALCTOCTB || !lcto.VALORLCTOCTB) return std::nullopt;
    return Lado{static_cast<int>(lcto.CODIGOEMPRESA), static_cast<int>(*lcto.CODIGOESTAB), *conta,
                *lcto.DATALCTOCTB, *lcto.VALORLCTOCTB};
}

void TnCacheSaldoLctoCtb::Somar(const Lado& lado, int natureza, const fw::Decimal& valor) {
    // The date comes last in the key, so the walk starts at the first kept balance on or after the
    // entry's date and stops at another account. With balances kept for the 5th and the 20th, an
    // entry of the 10th changes only the 20th.
    for (auto it = saldos_.lower_bound({lado.empresa, lado.estab, lado.conta, lado.data});
         it != saldos_.end(); ++it) {
        const auto& [empresa, estab, conta, data] = it->first;
        if (empresa != lado.empresa || estab != lado.estab || conta != lado.conta) break;
        (natureza == 1 ? it->second.ValorDebito : it->second.ValorCredito) += valor;
    }
}

void TnCacheSaldoLctoCtb::Descartar(int empresa, int estab, std::int64_t conta) {
    // The empty date makes the search start ahead of the account's dated balances; erase returns
    // the next position, which keeps the loop valid while it removes.
    auto it = saldos_.lower_bound({empresa, estab, conta, fw::Data()});
    while (it != saldos_.end() && std::get<0>(it->first) == empresa && std::get<1>(it->first) == estab &&
           std::get<2>(it->first) == conta)
        it = saldos_.erase(it);
}

void TnCacheSaldoLctoCtb::Incluir(const TnMapLctoCtb& lcto) {
    for (const int natureza : {1, -1})
        if (const auto lado = LadoQueConta(lcto, natureza)) Somar(*lado, natureza, lado->valor);
}

void TnCacheSaldoLctoCtb::Excluir(const TnMapLctoCtb& lcto) {
    for (const int natureza : {1, -1})
        if (const auto lado = LadoQueConta(lcto, natureza)) Somar(*lado, natureza, -lado->valor);
}

void TnCacheSaldoLctoCtb::Alterar(const TnMapLctoCtb& antigo, const TnMapLctoCtb& novo) {
    for (const int natureza : {1, -1}) {
        const auto velho = LadoQueConta(antigo, natureza);
        const auto atual = LadoQueConta(novo, natureza);
        if (velho && atual && velho->empresa == atual->empresa && velho->estab == atual->estab &&
            velho->conta == atual->conta && velho->data == atual->data) {
            // A value changed from 100 to 130 adds 30 to the balances from that date on; from 130
            // to 100 it adds -30.
            if (velho->valor != atual->valor) Somar(*atual, natureza, atual->valor - velho->valor);
            continue;
        }
        // Either side may be missing: an entry changed from LN to LF has no side that counts any
        // more, so only the old account is dropped.
        if (velho) Descartar(velho->empresa, velho->estab, velho->conta);
        if (atual) Descartar(atual->empresa, atual->estab, atual->conta);
    }
}

std::optional<TnCacheSaldoLctoCtb::Saldo>
TnCacheSaldoLctoCtb::SaldoGuardado(int empresa, int estab, std::int64_t conta, fw::Data data) const {
    const auto it = saldos_.find({empresa, estab, conta, data});
    if (it == saldos_.end()) return std::nullopt;
    return it->second;
}

// The sign is taken from the account's own nature: a debit account with 100 of debits and 150 of
// credits gives -50 and shows "(50,00) C". A nature other than 1 or -1 shows zero.
std::string TnCacheSaldoLctoCtb::FormatarSaldo(const Saldo& saldo) {
    if (saldo.NaturConta == 1)
        return fw::FormatFloat("#,##0.00 D;(#,##0.00) C", saldo.ValorDebito - saldo.ValorCredito);
    if (saldo.NaturConta == -1)
        return fw::FormatFloat("#,##0.00 C;(#,##0.00) D", saldo.ValorCredito - saldo.ValorDebito);
    return fw::FormatFloat("#,##0.00", fw::Decimal());
}

std::optional<TnCacheSaldoLctoCtb::Saldo> TnCacheSaldoLctoCtb::Calcular(int empresa, int estab,
                                                                        std::int64_t conta, fw::Data data) {
    auto& ctb = sessao_.Servico<fw::TnUtilCtb>();
    // The company and the account must be set before validity and nature are asked, since both
    // answers are about them.
    ctb.SetCodigoEmpresa(empresa);
    ctb.SetConta(conta);
    if (!ctb.GetContaValida()) return std::nullopt;
    // The movement before the next day is the balance up to and including the day.
    TnParansSaldoCtb p;
    p.TipoSaldoCtb = TnTipoSaldoCtb::Societario;
    p.CodigoEmpresa = empresa;
    p.CodigoEstab = std::to_string(estab);
    p.ContaCtb = std::to_string(conta);
    p.ContaCtbInclusion = p.ContaCtb;
    p.DataInicial = data.AddDias(1);
    p.DataFinal = p.DataInicial;
    p.RelacionarFilial = true;
    p.ConsiderarFiltroLctoCtb = false;
    TVornRepositorioSaldoCtb repositorio(sessao_.GetConexao());
    const auto mov = repositorio.CriarMovSaldoCtbAnterior(p);
    return Saldo{ctb.GetNatureza(), mov->SumFloatValue("VALORDEB"), mov->SumFloatValue("VALORCRED")};
}

std::string TnCacheSaldoLctoCtb::BuscarSaldo(int empresa, int estab, std::int64_t conta, fw::Data data) {
    if (const auto guardado = SaldoGuardado(empresa, estab, conta, data)) return FormatarSaldo(*guardado);
    const auto saldo = Calcular(empresa, estab, conta, data);
    if (!saldo) return fw::FormatFloat("#,##0.00", fw::Decimal());
    // Kept only after a valid calculation, so an account refused now is checked again at the next
    // request.
    saldos_[{empresa, estab, conta, data}] = *saldo;
    return FormatarSaldo(*saldo);
}

} // namespace vorn
