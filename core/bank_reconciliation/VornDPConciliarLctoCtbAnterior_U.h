#pragma once
// "Conciliar Lançamentos Contábeis Anteriores": marks every open side of the active company's entries dated
// up to a limit as reconciled without a statement line ("1"), optionally only for some establishments,
// histories and accounts. Two set-based updates in one transaction; the sides marked are counted per side.

#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>

namespace vorn {

class TVornDPConciliarLctoCtbAnterior : public fw::TnDMPowerParam {
public:
    explicit TVornDPConciliarLctoCtbAnterior(fw::Sessao& s);

    // Sides marked by the last run.
    struct Contagem {
        std::int64_t debito = 0;
        std::int64_t credito = 0;
        std::int64_t Total() const { return debito + credito; }
    };
    const Contagem& UltimaContagem() const { return contagem_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    int EmpresaAtiva();
    std::int64_t MarcarLado(vorn::RegistroConciliacaoExtrato& registro, vorn::LadoConciliacao lado,
                            const char* conta, fw::Data limite);
    void InformarContagem();

    Contagem contagem_;
};

} // namespace vorn
