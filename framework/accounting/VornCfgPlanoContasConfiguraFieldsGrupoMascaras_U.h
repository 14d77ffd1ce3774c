#pragma once
// Lays out and rules the 27 group fields (mask, nature and type of groups 1..9) of a chart configuration
// screen: the standard chart's (CFGPLANOPADRAO) or a company's (CFGPLANOESPEC). It works on the screen's
// declaration, before the screen resolves and configures its fields.

#include "framework/dm/DeclaracaoTela.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class TnTipoPlanoConta { ntpcPadrao, ntpcEspecifico };

// Where a group field sits in the "GrupoMascaras" block: one row per group, one column per kind.
struct LayoutCampoGrupo {
    std::string grupoNome;
    std::string grupoLinha;
    std::string grupoColuna;
    int colunas = 0;
};

// The 27 group fields as each chart declares them (captions, hints, value lists, accepted characters).
void AdicionarCamposGrupos(std::vector<CampoTela>& campos, TnTipoPlanoConta tipo);
// The seven statement-plan codes, in the order the rules walk them, linked to the statement-plan register.
void AdicionarCamposDemonstrativos(std::vector<CampoTela>& campos, TnTipoPlanoConta tipo);

class TVornCfgPlanoContasConfiguraFieldsGrupoMascaras {
public:
    // The declaration must declare the 27 fields; it is changed by Configurar.
    TVornCfgPlanoContasConfiguraFieldsGrupoMascaras(DeclaracaoTela& declaracao, TnTipoPlanoConta tipo);

    // Sets the proposed values on insert and the enabled rules of the group fields. Raises ENError when
    // a group field is missing from the declaration.
    void Configurar();

    // The block position of MASCGRUPOn, NATURGRUPOn or TIPOGRUPOn; nullopt for any other field.
    static std::optional<LayoutCampoGrupo> Layout(std::string_view campo);

private:
    CampoTela& Campo(const std::string& nome);
    std::string NomeTela() const;
    std::string RegraValor(const std::string& valorNaInsercao) const;
    std::string RegraMascaraHabilitada(int grupo) const;

    DeclaracaoTela& declaracao_;
    TnTipoPlanoConta tipo_;
};

} // namespace fw
