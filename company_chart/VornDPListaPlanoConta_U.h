#pragma once
// The company chart as a collapsible tree ("Consulta do Plano de Contas"): the whole chart, a classification
// and its descendants, or the analytic accounts whose nickname or text holds a search term with their
// ancestors; a text search over the list; and, called with a filter type, an account picker that answers at
// once when the term names one account. Search terms are compared as text, never built into an expression.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDPListaPlanoConta : public fw::TnDMPowerParam {
public:
    explicit TVornDPListaPlanoConta(fw::Sessao& s);

    // An account of the chart as the list reads it.
    struct ContaLista {
        std::int64_t conta = 0;
        int tipo = 0; // 1 synthetic, 2 analytic
        std::string classificacao;
        std::string descricao;
        std::string texto; // classification, marker and description, as the account lookup shows it
        std::string apelido;
    };

    fw::TnClientDataSet& Lista() const { return Resultado("nClientDataSet"); }

    // The accounts of pCodigoEmpresa, by code.
    std::vector<ContaLista> PlanoEspecDados() const;
    void PlanoEspecSemFiltro();
    void PlanoEspecGrupos();
    void PlanoEspecFiltroClassif(std::string_view classif, bool esvaziar);
    void PlanoEspecFiltroClassifSintetica(std::string_view classif, bool esvaziar);
    void PlanoEspecFiltroApelido(std::string_view apelido, bool esvaziar);
    void ExcluirClassif(std::string_view classif, bool manterPosicao);
    void IncluirClassif(std::string_view classif, bool manterPosicao);
    // From the current row down: a key of digits and '.' matches the start of the row's text, any other key
    // anywhere in it, without regard to case. Stays on the match; false when there is none.
    bool PesquisarChave(std::string_view chave);

    // Toolbar and grid commands.
    void LimparFiltro();
    void Pesquisar();
    void PesquisarProxima();
    // The complete description of the current account (empty list: nothing).
    void ListarDescricaoDetalhada();
    // The current row becomes the answer when pTipoSelecao accepts its type.
    void Confirmar();
    void RecolherTudo() { PlanoEspecGrupos(); }
    // A synthetic row marked "-" loses its descendants; one marked "+" shows its direct children.
    void Recolher();
    void Expandir();
    // Double click: expands a collapsed row, collapses any other.
    void AlternarLinha();

protected:
    void ExecutarProcesso() override;

private:
    void Acrescentar(const ContaLista& conta, const char* controle);
    void Indexar();
    bool Interativo() const;
    void Avisar(const std::string& texto) const;
    int TipoFiltro();
    int FormaConsultaPlano() const;

    std::string filtroInicial_;
    std::string ultPesquisa_;
};

} // namespace vorn
