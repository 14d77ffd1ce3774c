#pragma once
// The maintenance form over a TnDMClientDataSet. On FormCreate it builds one editor per visible declared
// field, in declared order — a lookup editor for a field with a lookup class, else the editor its
// definition asks for — with the field's caption, hint, required mark and read-only flag. Fields without
// a group go in the panel "pnlCampos"; each group (captionGrupo, in order of first use) gets a container:
// a tab sheet of the page control "pgcCampos" here, a group box in TnFrmCadScrollBox. Each detail screen
// becomes a tab of "pgcDetalhes" holding a grid of its rows, linked by the declared fields.
//
// The toolbar runs the form's actions (actIncluir, actAlterar, actExcluir, actGravar, actCancelar,
// actAtualizar) on the module; their enabled state follows the dataset. The status bar shows the dataset's
// state (panel 0) and the position "Registro n de m" (panel 1). Closing with changes not saved asks
// whether to save them.
//
// Names: editors "edt" + field, group containers "tsGrupo1".., detail tabs "tsDet" + class, their grids
// "grd" + class. The module must outlive the form.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnFieldDefinicao.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnFrmVisual.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnDMClientDataSet;
class TnGerentecxGrid;
class TnPageControl;

class TnFrmCadastro : public TnFrmVisual {
public:
    // An empty name gives "Frm" + the module's class.
    explicit TnFrmCadastro(TnDMClientDataSet& dm, std::string nome = {});

    TnDMClientDataSet& DM() const { return dm_; }
    TnActionList& Acoes() { return acoes_; }

    // The editor of the field; nullptr when it has none.
    TnControle* Editor(std::string_view campo);
    TnPageControl* PaginasDetalhes();
    // The grid of the detail of that class; nullptr when missing.
    TnGerentecxGrid* GridDetalhe(std::string_view classe);

    // The fields' state and current values into the editors, the actions' enabled state and the status bar.
    void AtualizarTela();

    static constexpr int BotaoSim = 0;
    static constexpr int BotaoNao = 1;
    static constexpr int BotaoCancelar = 2;

protected:
    void FormCreate() override;
    void FormShow() override;
    // With changes not saved asks "Sim" (save), "Não" (drop them) or "Cancelar" (stay open).
    bool CloseQuery() override;

    // Builds the controls of the fields; TnFrmCadGrid shows them as a grid instead.
    virtual void MontarCampos();
    // The container of the editors without a group, and of the editors of a group (indice from 1).
    virtual TnControle& ContainerSemGrupo();
    virtual TnControle& ContainerGrupo(const std::string& captionGrupo, std::size_t indice);
    virtual void MontarDetalhes();
    // The editor of one field, added to the container at the given row.
    TnControle& CriarEditor(TnControle& container, const TnField& campo, const TnFieldDefinicao& definicao,
                            int linha);

    // The declared fields that have a field in the dataset and are visible, with their definitions.
    struct CampoVisivel {
        const TnField* campo;
        TnFieldDefinicao definicao;
    };
    std::vector<CampoVisivel> CamposVisiveis() const;

private:
    void CriarAcoes();
    void Executar(const std::function<void()>& operacao);
    void AtualizarAcoes();
    void AtualizarStatus();

    TnDMClientDataSet& dm_;
    TnActionList acoes_;
};

// "Consultando", "Alterando", "Incluindo", "Fechado".
std::string_view TextoEstadoDataSet(EstadoDataSet estado);

} // namespace fw
