#pragma once
// The company chart lookup, the account picker of almost every account field: the accounts of PLANOESPEC
// with DESCRCONTAAUX (classification, type marker and description) as their display text. A search on the
// description lists the matching analytic accounts together with all their synthetic ancestors.

#include "framework/dm/EntradaMenu.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDCPlanoEspec : public fw::TnDCClientDataSet {
public:
    explicit TVornDCPlanoEspec(fw::Sessao& sessao);

    // "CodigoEmpresa", unless the installation runs the modules that pick accounts of every office company.
    std::string PegarVerificaSelecao() const override;
    // A filter naming DESCRCONTA with a "%term%" value is replaced by the description search of the
    // selected company; other filters go to the framework unchanged.
    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    // Shows the current account's complete description (PLANOESPECDESCR).
    void ListarDescricaoDetalhada();

protected:
    void DepoisConfigurar() override;
};

// The same lookup over the accounts of every company.
class TVornDCPlanoEspecSemFiltrarEmpresa : public TVornDCPlanoEspec {
public:
    using TVornDCPlanoEspec::TVornDCPlanoEspec;
    std::string PegarVerificaSelecao() const override;
};

// The lookup shown in the chart grid with the option "Sintética": while it is on, a filter also lists the
// synthetic accounts above each account that passes it. The web client switches it with the method
// "FiltrarTituloAjax" ({"filtrarTitulo": true}) and draws it from the extra config ("opcoesFiltro"). A
// description search lists the ancestors already.
class TVornDCPlanoEspecFiltro : public TVornDCPlanoEspec {
public:
    explicit TVornDCPlanoEspecFiltro(fw::Sessao& sessao);

    bool FiltroTitulo() const { return filtroTitulo_; }
    void SetFiltroTitulo(bool valor) { filtroTitulo_ = valor; }

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    nlohmann::json PegarJsonConfigExtra() const override;

private:
    bool filtroTitulo_ = false;
};

// The same over the accounts of every company.
class TVornDCPlanoEspecFiltroSemFiltrarEmpresa : public TVornDCPlanoEspecFiltro {
public:
    using TVornDCPlanoEspecFiltro::TVornDCPlanoEspecFiltro;
    std::string PegarVerificaSelecao() const override;
};

// The web client's lookup: also finds the accounts of a client or supplier by tax id (CNPJ or CPF). The
// search never writes; the web method "CriarContasPessoaCloud" ({"inscricaoFederal", "empresa"}) creates
// the missing accounts of the persons with that tax id and answers {"contas": [codes created]}.
class TVornDCPlanoEspecCloud : public TVornDCPlanoEspec {
public:
    explicit TVornDCPlanoEspecCloud(fw::Sessao& sessao);

    // A filter naming INSCRFEDERAL lists the accounts found by tax id (with or without punctuation), by
    // description or by code, any of them.
    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;
    // Creates in the company chart the client and supplier accounts reserved to the persons with the tax
    // id; persons whose code is 0 get none. Answers the codes created; nothing for an invalid tax id.
    std::vector<std::int64_t> CriarContasPessoa(std::string_view inscricaoFederal, int empresa);

private:
    std::string CondicaoContasDaPessoa(const std::string& inscricao, std::int64_t empresa);
};

// The tax id as PESSOA stores it ("99.999.999/9999-99", "999.999.999-99") when it is a valid CNPJ or CPF,
// with or without punctuation; empty otherwise.
std::string InscricaoFederalDaBusca(std::string_view texto);

// The lookup's menu entries, which the chart register declares for it; `semSelecao`: never with the selected
// company; `comItem`: the entries are menu items (the chart grid with "Sintética" has them; the plain
// lookup opens no screen of its own).
std::vector<fw::EntradaMenu> MenusDCPlanoEspec(bool semSelecao = false, bool comItem = false);

} // namespace vorn
