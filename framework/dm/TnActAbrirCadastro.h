#pragma once
// Opens a register screen by class name for the master's current row. The link fields are read from the
// current row and given to the opened screen's fields of the same position: this class starts a new row
// there holding them (prefilled); TnActAbrirCadastroFiltro shows only the rows holding them instead.
//
// The screen is kept in the session's instances under (Classe(), the action's name), so one action
// reuses its screen and the caller reaches it afterwards:
//     CriarDMComo<TnDMClientDataSet>(acao.Classe(), nullptr, acao.Nome())

#include "framework/base/Variant.h"
#include "framework/dm/TnActLinha.h"

#include <string>
#include <utility>
#include <vector>

namespace fw {

class TnClientDataSet;
class TnDMClientDataSet;

class TnActAbrirCadastro : public TnActLinha {
public:
    // Opened screen's field = value from the current row.
    using ParesLigacao = std::vector<std::pair<std::string, Variant>>;

    // camposMestre: "CODIGOEMPRESA;SEQUENCIA"; camposDetalhe: the opened screen's fields in the same
    // order, empty for the same names. A count that differs raises ENError. The master must outlive the
    // action.
    TnActAbrirCadastro(std::string nome, std::string caption, TnClientDataSet& mestre, std::string classe,
                       std::string camposMestre, std::string camposDetalhe = {});

    const std::string& Classe() const { return classe_; }
    void SetClasse(std::string classe) { classe_ = std::move(classe); }

    // Raises ENError without a current row.
    ParesLigacao ValoresLigacao() const;
    // Creates or reuses the kept screen and prepares it for the current row. Raises ENError while the
    // kept screen has changes not saved.
    TnDMClientDataSet& AbrirCadastro();

protected:
    void Executar() override;
    // Opens on the session's selection and starts a new row holding the link values.
    virtual void Preparar(TnDMClientDataSet& tela, const ParesLigacao& pares);

private:
    std::string classe_;
    std::vector<std::string> camposMestre_;
    std::vector<std::string> camposDetalhe_;
};

} // namespace fw
