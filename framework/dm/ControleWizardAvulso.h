#pragma once
// What a wizard's steps share: parameters and datasets by name (ASCII case ignored). The wizard keeps one; a
// step run alone (the command line runs one step at a time) gets its own, whose parameters are kept in the
// request store between the runs of one wizard's steps, under a number of their own.

#include "framework/db/Conexao.h"
#include "framework/dm/IWizard.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fw {

class ControleWizardAvulso : public IWizardControl {
public:
    std::string GetParametro(std::string_view chave) const override;
    void SetParametro(std::string_view chave, std::string valor) override;
    bool TemParametro(std::string_view chave) const override;
    void RemoverParametro(std::string_view chave) override;
    void SetDataSet(std::string_view nome, std::shared_ptr<TnClientDataSet> ds) override;
    std::shared_ptr<TnClientDataSet> GetDataSet(std::string_view nome) const override;
    // No other step to move to.
    void ProximoPasso() override {}

    // Stores the parameters under a new number of the request store and answers it.
    std::int64_t Gravar(Conexao& con) const;
    // Replaces what the number holds; raises ENError for a number that holds none.
    void Regravar(Conexao& con, std::int64_t numero) const;
    // The parameters the number holds; none when it holds none (or holds other data).
    static std::optional<ControleWizardAvulso> Ler(Conexao& con, std::int64_t numero);

private:
    // Folded key -> (key as written, value).
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> parametros_;
    std::map<std::string, std::shared_ptr<TnClientDataSet>, std::less<>> datasets_;
};

} // namespace fw
