#pragma once
// The user posting window: a user without the full right "DireitoLctoCtb" (user 0 never counts) may keep
// journal entries only between the company's DATAINICIALLCTOUSU and DATAFINALLCTOUSU (CFGEMPRESACTB, both
// days included); a company without that window admits no entry of such a user. The window is read through
// the session's accounting configuration cache.

#include "framework/base/Data.h"

#include <optional>
#include <string>

namespace fw {

class Sessao;

// The right that exempts a user from the window.
inline constexpr const char* kDireitoLctoCtb = "DireitoLctoCtb";

class TnUtilCtbLimiteUsuario {
public:
    explicit TnUtilCtbLimiteUsuario(Sessao& sessao) : sessao_(sessao) {}

    bool UsuarioLimitado() const;
    // Whether the user may post on the date in the company; true for a user who is not limited. A limited
    // user of a company without a window raises ENError (VornSPeriodoLancUsuNaoEspecificado). The window
    // belongs to the company: the establishment does not change it.
    bool VerificarLimiteUsuario(int empresa, int estab, Data data);
    // Loads the company's window for a limited user and answers true; false for a user who is not limited.
    // A limited user of a company without a window raises as VerificarLimiteUsuario does.
    bool CarregarJanelaUsuario(int empresa);
    // The refusal of a date outside the window last loaded, and of an entry whose stored date `anterior` is
    // outside it (such an entry may not be moved, not even into the window).
    std::string GetMsgDataForaDoLimite() const;
    std::string GetMsgDataForaDoLimiteDataAnterior(Data anterior) const;
    // Empty when the user may work from `inicio` to `fim` in the company, else the refusal text.
    std::string VerificarPeriodoUsuario(int empresa, Data inicio, Data fim);

    // The window of the last company checked for a limited user.
    std::optional<Data> GetDataInicial() const { return inicio_; }
    std::optional<Data> GetDataFinal() const { return fim_; }

private:
    // False when the company has no window.
    bool CarregarJanela(int empresa);

    Sessao& sessao_;
    std::optional<Data> inicio_;
    std::optional<Data> fim_;
};

// The current session's posting-window service.
TnUtilCtbLimiteUsuario& ControleCtbLimiteUsuario();
// The current session's answer for the period: empty when the user may work in it, else the refusal text.
std::string VerificarPeriodoUsuario(int empresa, Data inicio, Data fim);

} // namespace fw
