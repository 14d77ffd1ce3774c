#pragma once
// Copies every line of a statement plan, with its calculation items and descriptions per language, into
// another plan that has its header but no line yet. Line codes, classifications and every other column are
// copied as they are; only the plan code changes.

#include "framework/session/Sessao.h"

#include <memory>

namespace vorn {

class IDuplicarPlanoDRE {
public:
    virtual ~IDuplicarPlanoDRE() = default;
    // Nothing when either code is 0. Raises ENError when the masks differ, the destination has lines or a
    // copy fails (then nothing is written).
    virtual void Executar(int APlanoOrigem, int APlanoDestino) = 0;
};

class TVornDuplicarPlanoDRE : public IDuplicarPlanoDRE {
public:
    explicit TVornDuplicarPlanoDRE(fw::Sessao& sessao) : sessao_(sessao) {}
    static std::shared_ptr<IDuplicarPlanoDRE> New(fw::Sessao& sessao);

    void Executar(int APlanoOrigem, int APlanoDestino) override;

private:
    void ValidarPlanos();
    void CopiarTabela(const char* tabela);

    fw::Sessao& sessao_;
    int FPlanoOrigem = 0;
    int FPlanoDestino = 0;
};

// The same as TVornDuplicarPlanoDRE::New.
std::shared_ptr<IDuplicarPlanoDRE> NovoDuplicarPlanoDRE(fw::Sessao& sessao);

} // namespace vorn
