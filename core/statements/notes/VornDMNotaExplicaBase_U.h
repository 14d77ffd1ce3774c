#pragma once
// What both explanatory-note screens share: the rich-text body and its placeholders, the moves, and the
// web-mode exchange of the body as an RTF file (uploaded into the session's file store, named by id in
// ARQUIVOCLOUD; downloaded under a name made from the description) and of the external editor program.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// The fields that hold the body and the description a download is named after, and the browser's two
// download actions.
struct CamposNotaExplica {
    std::string corpo = "DETALHNOTAEXPLICA";
    std::string descricao = "DESCRNOTAEXPLICA";
    std::string acaoDownload = "nActDownloadNotaExplica";
    std::string captionDownload = "Baixar Nota Explicativa";
    std::string captionEditor = "Baixar Editor de Notas Explicativas";
};

class TVornDMNotaExplicaBase : public fw::TnDMClientDataSet {
public:
    TVornDMNotaExplicaBase(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao, std::string campoGrupo,
                           CamposNotaExplica campos = {});

    // The web field that names the uploaded body file (ARQUIVOCLOUD), open only while `formulario` inserts.
    static fw::CampoTela CampoArquivoNota(std::string_view formulario);

    // "acima" / "abaixo"; refused while the row is being edited or inserted.
    bool MoverRegistro(std::string_view direcao);
    // Inserts the placeholder of a menu caption at `posicao` of the body (its end when beyond it), putting
    // the row in edit; false when the caption gives no placeholder.
    bool InserirPlaceholder(std::string_view caption, std::optional<std::size_t> posicao = std::nullopt);
    // The body written to the user's temporary folder as "<description>.rtf"; the file the download action
    // delivers.
    std::filesystem::path GravarNotaParaDownload();
    // The editor program (setting [NotasExplicativas] Editor, relative to the program's folder unless
    // absolute; "Marlet.exe" by default) copied into the user's temporary folder.
    std::filesystem::path CopiarEditorParaDownload();

protected:
    // Serving the browser (or a cloud session): the body travels as a file.
    bool NoNavegador() const;
    void DepoisConfigurar() override;
    // In web mode, loads the uploaded file into the body; then drops NUL characters, which the databases'
    // text columns refuse.
    void ValidarDado() override;

private:
    void AdicionarAcoesDesktop();
    void AdicionarAcoesWeb();
    void CarregarArquivoEnviado();

    std::string campoGrupo_;
    CamposNotaExplica campos_;
};

} // namespace vorn
