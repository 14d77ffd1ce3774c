/*
 * Decides whether a user may post journal entries on a date or over a period, by comparing it with
 * the window in the company's accounting configuration. The checks first ask whether the user is
 * limited at all and only then load the window into inicio_ and fim_. The message methods format
 * those same fields, so they must follow a check of the same company.
 */
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"

#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Erros.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {

bool TnUtilCtbLimiteUsuario::UsuarioLimitado() const {
    if (sessao_.GetUsuario().codigo == 0) return false;
    // Any answer other than DireitoConcedido leaves the user limited.
    return sessao_.Direitos().PegarDireito(kDireitoLctoCtb) != TnDMDireitoUsuario::DireitoConcedido;
}

bool TnUtilCtbLimiteUsuario::CarregarJanela(int empresa) {
    const auto cfg = sessao_.Servico<TnUtilCtb>().GetCFGEmpresaCtb(empresa);
    // Both ends are overwritten even when one is missing, so nothing of the previously checked
    // company survives.
    inicio_ = cfg ? cfg->DataInicialLctoUsu : std::nullopt;
    fim_ = cfg ? cfg->DataFinalLctoUsu : std::nullopt;
    return inicio_ && fim_;
}

bool TnUtilCtbLimiteUsuario::VerificarLimiteUsuario(int empresa, int /*estab*/, Data data) {
    if (!CarregarJanelaUsuario(empresa)) return true;
    return *inicio_ <= data && data <= *fim_;
}

bool TnUtilCtbLimiteUsuario::CarregarJanelaUsuario(int empresa) {
    if (!UsuarioLimitado()) return false;
    if (!CarregarJanela(empresa)) throw ENError(std::string(msg::VornSPeriodoLancUsuNaoEspecificado));
    return true;
}

std::string TnUtilCtbLimiteUsuario::GetMsgDataForaDoLimite() const {
    // An end that was not loaded is shown as a null date instead of dereferencing an empty
    // optional.
    return fmt::format(fmt::runtime(msg::VornSDataLctoForaDoLimiteUsu), inicio_.value_or(Data()).ToString(),
                       fim_.value_or(Data()).ToString());
}

std::string TnUtilCtbLimiteUsuario::GetMsgDataForaDoLimiteDataAnterior(Data anterior) const {
    return fmt::format(fmt::runtime(msg::VornSDataLctoForaDoLimiteUsuData), anterior.ToString(),
                       inicio_.value_or(Data()).ToString(), fim_.value_or(Data()).ToString());
}

std::string TnUtilCtbLimiteUsuario::VerificarPeriodoUsuario(int empresa, Data inicio, Data fim) {
    if (!UsuarioLimitado()) return {};
    if (!CarregarJanela(empresa)) return std::string(msg::VornSPeriodoLancUsuNaoEspecificado);
    // The whole period must fit: with a window of 1 to 31 March, 10 March to 2 April is refused
    // because its end is past the window.
    if (*inicio_ <= inicio && fim <= *fim_) return {};
    return fmt::format(fmt::runtime(msg::VornSPeriodoForaDoLimiteUsu), inicio.ToString(), fim.ToString(),
                       inicio_->ToString(), fim_->ToString());
}

TnUtilCtbLimiteUsuario& ControleCtbLimiteUsuario() {
    return SessaoAtual().Servico<TnUtilCtbLimiteUsuario>();
}

std::string VerificarPeriodoUsuario(int empresa, Data inicio, Data fim) {
    return ControleCtbLimiteUsuario().VerificarPeriodoUsuario(empresa, inicio, fim);
}

} // namespace fw
