#pragma once
// While a screen deletes rows the user already chose to delete (a whole transaction): the entry module's
// confirmation of each row is answered "Sim"; every other question still reaches the user's dialogs, which
// come back when the scope ends, however it ends.

#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <memory>
#include <string>
#include <string_view>

namespace vorn {

class DialogosExclusaoConfirmada : public fw::IDialogos {
public:
    explicit DialogosExclusaoConfirmada(fw::IDialogos& usuario) : usuario_(usuario) {}
    int Perguntar(const fw::Pergunta& pergunta) override {
        constexpr std::string_view sufixo = ".ConfirmarExclusao";
        if (pergunta.id.ends_with(sufixo)) return 0;
        return usuario_.Perguntar(pergunta);
    }
    void Mostrar(const std::string& texto, fw::TipoDialogo tipo) override { usuario_.Mostrar(texto, tipo); }

private:
    fw::IDialogos& usuario_;
};

class EscopoExclusaoConfirmada {
public:
    explicit EscopoExclusaoConfirmada(fw::Sessao& sessao)
        : sessao_(sessao),
          usuario_(sessao.TrocarDialogos(std::make_unique<DialogosExclusaoConfirmada>(sessao.Dialogos()))) {}
    ~EscopoExclusaoConfirmada() { sessao_.TrocarDialogos(std::move(usuario_)); }
    EscopoExclusaoConfirmada(const EscopoExclusaoConfirmada&) = delete;
    EscopoExclusaoConfirmada& operator=(const EscopoExclusaoConfirmada&) = delete;

private:
    fw::Sessao& sessao_;
    std::unique_ptr<fw::IDialogos> usuario_;
};

} // namespace vorn
