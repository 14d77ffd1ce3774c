/*
 * Gives the explanatory-note screens their shared handling of the note body, with the field names
 * and captions taken from campos_ and the grouping field of the moves from campoGrupo_.
 * DepoisConfigurar chooses between two sets of actions: the moves on the desktop, the two
 * downloads in the browser. In the browser the body is hidden and travels as a file. An upload
 * goes from the id in ARQUIVOCLOUD to the session's file store and into the body while ValidarDado
 * runs; a download is first written to the user's temporary folder and then handed to the action
 * for delivery.
 */
#include "core/statements/notes/VornDMNotaExplicaBase_U.h"

#include "core/statements/notes/CorpoNotaExplicativa.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Texto.h"
#include "framework/data/TnField.h"
#include "framework/dm/MoverRegistro.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/NoNavegador.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "framework/web/ArquivosWeb.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kArquivoNotaExplicaBase = "ARQUIVOCLOUD";

std::string LerArquivoNotaExplicaBase(const std::filesystem::path& caminho) {
    // Binary mode keeps the bytes as they were uploaded, with no translation of line ends.
    std::ifstream entrada(caminho, std::ios::binary);
    if (!entrada) throw fw::ENError("Não foi possível ler o arquivo enviado da nota explicativa");
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

std::filesystem::path PastaProgramaNotaExplicaBase() {
    std::error_code erro;
    // The link names the running executable, so its parent is the program's folder whatever
    // directory the process was started from. When the link cannot be read, the current directory
    // stands in.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
    return erro ? std::filesystem::current_path() : exe.parent_path();
}

} // namespace

// The field is declared hidden and outside the table: it carries an upload id, never a stored
// value. DepoisConfigurar makes it visible in web mode.
fw::CampoTela TVornDMNotaExplicaBase::CampoArquivoNota(std::string_view formulario) {
    return {.nome = "ARQUIVOCLOUD",
            .definicao =
                fw::TnFieldDefinicao{.caption = "Arquivo da Nota Explicativa",
                                     .tipo = fw::TipoCampo::String,
                                     .tamanho = 500,
                                     .visible = false,
                                     .controle = fw::TipoControle::ArquivoAbrir,
                                     .regras = {.habilitado = fmt::format(
                                                    "IGUAL ( FORMSTATE(\"{}\"), \"dsInsert\")", formulario)}},
            .daTabela = false,
            .naConsulta = false};
}

TVornDMNotaExplicaBase::TVornDMNotaExplicaBase(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao,
                                               std::string campoGrupo, CamposNotaExplica campos)
    : TnDMClientDataSet(sessao, declaracao), campoGrupo_(std::move(campoGrupo)), campos_(std::move(campos)) {}

bool TVornDMNotaExplicaBase::NoNavegador() const {
    return fw::NoNavegador(GetSessao());
}

void TVornDMNotaExplicaBase::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    if (NoNavegador()) {
        // The two visibilities change together: without the second line the browser user would
        // have neither the body nor a way to send it.
        CDS().FieldByName(campos_.corpo).SetVisible(false);
        CDS().FieldByName(kArquivoNotaExplicaBase).SetVisible(true);
        AdicionarAcoesWeb();
    } else {
        AdicionarAcoesDesktop();
    }
}

void TVornDMNotaExplicaBase::AdicionarAcoesDesktop() {
    auto& acima = Acoes().AddAction("actMoverRegAcima", "Mover Acima",
                                    [this](fw::TnAction&) { MoverRegistro("acima"); });
    acima.SetHint("Reordenar sequência, mover nota explicativa para cima");
    acima.SetImageIndex(153);
    acima.SetAtalho("Ctrl+Up");
    auto& abaixo = Acoes().AddAction("actMoverRegAbaixo", "Mover Abaixo",
                                     [this](fw::TnAction&) { MoverRegistro("abaixo"); });
    abaixo.SetHint("Reordenar sequência, mover nota explicativa para baixo");
    abaixo.SetImageIndex(154);
    abaixo.SetAtalho("Ctrl+Down");
}

void TVornDMNotaExplicaBase::AdicionarAcoesWeb() {
    auto& editor = Acoes().AddAction("nActDownloadEditor", campos_.captionEditor, [this](fw::TnAction& acao) {
        // The copy is made when the action runs, not when it is registered, so a changed editor
        // setting is picked up by the next download.
        const auto caminho = CopiarEditorParaDownload();
        acao.SetArquivoEntrega({caminho, caminho.filename().string()});
    });
    editor.SetControlaDireito(false);
    auto& nota = Acoes().AddAction(campos_.acaoDownload, campos_.captionDownload, [this](fw::TnAction& acao) {
        const auto caminho = GravarNotaParaDownload();
        acao.SetArquivoEntrega({caminho, caminho.filename().string()});
    });
    nota.SetControlaDireito(false);
}

bool TVornDMNotaExplicaBase::MoverRegistro(std::string_view direcao) {
    // The check comes before the framework's move, so a row with pending changes is never
    // reordered.
    const auto estado = CDS().State();
    if (estado == fw::EstadoDataSet::Edit || estado == fw::EstadoDataSet::Insert)
        throw fw::ENError("É necessário gravar o registro antes");
    return fw::MoverRegistro(direcao, *this, campoGrupo_);
}

bool TVornDMNotaExplicaBase::InserirPlaceholder(std::string_view caption,
                                                std::optional<std::size_t> posicao) {
    const auto placeholder = PlaceholderDoMenu(caption);
    // Leaving before Edit keeps the dataset's state untouched when there is nothing to insert.
    if (placeholder.empty()) return false;
    auto& ds = CDS();
    // A row already in Edit or Insert keeps its state; only a browsed one has to be opened for the
    // change.
    if (ds.State() == fw::EstadoDataSet::Browse) ds.Edit();
    auto& campo = ds.FieldByName(campos_.corpo);
    auto corpo = campo.IsNull() ? std::string() : campo.AsString();
    // The position counts bytes of the stored text, not visible characters. It is capped because
    // std::string::insert throws beyond the end: in a body of 10 bytes, 4 inserts after the fourth
    // byte, while 25 or no position appends at 10.
    corpo.insert(std::min(posicao.value_or(corpo.size()), corpo.size()), placeholder);
    campo.SetValue(fw::Variant(corpo));
    return true;
}

std::filesystem::path TVornDMNotaExplicaBase::GravarNotaParaDownload() {
    auto& ds = CDS();
    if (!ds.Active() || ds.IsEmpty()) throw fw::ENError("Selecione a nota explicativa a baixar");
    const auto& corpo = ds.FieldByName(campos_.corpo);
    const auto caminho =
        fw::PegarDirTempUsuario() / NomeArquivoNotaExplicativa(ds.FieldByName(campos_.descricao).AsString());
    // A null body gives an empty file, not an error.
    fw::GravarConteudoEmArquivo(caminho, corpo.IsNull() ? std::string() : corpo.AsString());
    return caminho;
}

std::filesystem::path TVornDMNotaExplicaBase::CopiarEditorParaDownload() {
    const std::filesystem::path editor =
        fw::TnConfig().LerString("NotasExplicativas", "Editor", "Marlet.exe");
    // With the program in /opt/app, the default becomes /opt/app/Marlet.exe; an absolute setting
    // is taken as it stands.
    const auto origem = editor.is_absolute() ? editor : PastaProgramaNotaExplicaBase() / editor;
    // A missing file or a folder stops here with a message for the user, before copy_file would
    // fail with a filesystem error.
    if (!std::filesystem::is_regular_file(origem))
        throw fw::ENError("O editor de notas explicativas não foi encontrado na instalação");
    const auto destino = fw::PegarDirTempUsuario() / origem.filename();
    // A second download by the same user finds the earlier copy in the folder; without
    // overwriting, copy_file would report that the file exists.
    std::filesystem::copy_file(origem, destino, std::filesystem::copy_options::overwrite_existing);
    return destino;
}

void TVornDMNotaExplicaBase::CarregarArquivoEnviado() {
    auto& arquivo = CDS().FieldByName(kArquivoNotaExplicaBase);
    const auto id = arquivo.IsNull() ? std::string() : fw::Trim(arquivo.AsString());
    // No id means no new upload, so the body already in the record stays.
    if (id.empty()) return;
    const auto* enviado = GetSessao().Servico<fw::web::ArquivosWeb>().Achar(id);
    if (!enviado)
        throw fw::EnField(kArquivoNotaExplicaBase,
                          "Arquivo não encontrado: envie o arquivo e informe o id recebido");
    CDS().FieldByName(campos_.corpo).SetValue(fw::Variant(LerArquivoNotaExplicaBase(enviado->caminho)));
    // The id is cleared once its content is in the body; otherwise a later validation of the same
    // record would load the file again over the body.
    arquivo.SetValue(fw::Variant());
}

void TVornDMNotaExplicaBase::ValidarDado() {
    // The upload is loaded first so that the inherited validation and the NUL removal below both
    // work on the new body.
    if (NoNavegador()) CarregarArquivoEnviado();
    TnDMClientDataSet::ValidarDado();
    auto& campo = CDS().FieldByName(campos_.corpo);
    if (campo.IsNull()) return;
    auto corpo = campo.AsString();
    // The field is written back only when something was removed: the bytes a, NUL, b become ab,
    // while a body without NUL is not touched.
    if (corpo.find('\0') == std::string::npos) return;
    std::erase(corpo, '\0');
    campo.SetValue(fw::Variant(corpo));
}

} // namespace vorn
