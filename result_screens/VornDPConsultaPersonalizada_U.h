#pragma once
// "Gerador de Consultas": runs a custom query (its definition on the panel, as the configurator writes it)
// over one company's rows, read-only, with a row limit and, on PostgreSQL, a time limit. The statement comes
// from TVornConstrutorConsultaPersonalizada; no SQL text typed by a user is run.

#include "framework/dm/TnDMPowerParam.h"
#include "result_screens/VornConstrutorConsultaPersonalizada_U.h"

namespace vorn {

class TVornDPConsultaPersonalizada : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaPersonalizada(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

    static constexpr std::size_t kLimiteLinhas = 10000;
    // Saves the query on the panel as an entry of the user's menu, under "pNomeMenu".
    static constexpr const char* kAcaoSalvarNoMenu = "actSalvarConsultaMenu";

protected:
    void ExecutarProcesso() override;

private:
    // The panel's company, one the user may see.
    int Empresa();
    // The panel's definition as the statement it runs over the company; EnParam when it is no query.
    TComandoConsultaPersonalizada Comando(int empresa);
    void SalvarNoMenu();
};

} // namespace vorn
