#pragma once
// Questions and notices to the user, behind one interface so that the same module code runs on a screen,
// on the command line, in tests and in the engine.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

enum class TipoDialogo { Confirmacao, Aviso, Erro, Informacao };

// "confirmacao", "aviso", "erro", "informacao": the kind as the web client names it.
std::string_view NomeTipoDialogo(TipoDialogo tipo);

// Whether `indice` names one of a question's buttons or options.
bool IndiceValido(const std::vector<std::string>& itens, int indice);

struct Pergunta {
    // Stable name of the question, used to answer it without a person ("ConfirmaExclusao").
    std::string id;
    std::string texto;
    TipoDialogo tipo = TipoDialogo::Confirmacao;
    std::vector<std::string> botoes;
    int padrao = 0;
    // The same text with its emphasis and line breaks, in the HTML subset <b>, </b>, <br> and escaped
    // otherwise (see FormatarHtmlMensagem), when it came formatted; texto is then its plain form.
    std::string textoHtml;
};

// A text typed by the user; valor is the initial one.
struct PerguntaTexto {
    std::string id;
    std::string titulo;
    std::string texto;
    std::string valor;
};

// One item of a list; padrao is the index selected at first (-1: none).
struct PerguntaLista {
    std::string id;
    std::string titulo;
    std::string texto;
    std::vector<std::string> opcoes;
    int padrao = -1;
};

enum class ModoArquivo { Abrir, Salvar };

// A file to read from or to write to; filtro as on a file dialog ("Planilhas|*.xlsx").
struct PerguntaArquivo {
    std::string id;
    ModoArquivo modo = ModoArquivo::Abrir;
    std::string filtro;
};

// A notice with a button that opens the screen of classe with parametros (name, value).
struct AvisoConfig {
    std::string texto;
    std::string classe;
    std::vector<std::pair<std::string, std::string>> parametros;
};

// Where nobody can answer, the questions beyond buttons raise EPerguntaSemResposta by default, and the
// notices beyond Mostrar show their text through Mostrar.
class IDialogos {
public:
    virtual ~IDialogos() = default;
    // The index of the chosen button.
    virtual int Perguntar(const Pergunta& pergunta) = 0;
    virtual void Mostrar(const std::string& texto, TipoDialogo tipo) = 0;
    // nullopt: the user gave up.
    virtual std::optional<std::string> PerguntarTexto(const PerguntaTexto& pergunta);
    // The index of the chosen item; nullopt: the user gave up.
    virtual std::optional<int> Escolher(const PerguntaLista& pergunta);
    virtual std::optional<std::filesystem::path> EscolherArquivo(const PerguntaArquivo& pergunta);
    // A long text to read (a log, a report of what was done).
    virtual void MostrarMemo(const std::string& titulo, const std::string& texto);
    virtual void MostrarAvisoConfig(const AvisoConfig& aviso);
};

// The message of EPerguntaSemResposta for each kind of question: "Pergunta sem resposta: <id>: <text>".
std::string MensagemSemResposta(const Pergunta& pergunta);
std::string MensagemSemResposta(const PerguntaTexto& pergunta);
std::string MensagemSemResposta(const PerguntaLista& pergunta);
std::string MensagemSemResposta(const PerguntaArquivo& pergunta);

// Keeps the texts shown (also of memos and configuration notices) and the configuration notices
// themselves, for whoever runs the operation to print or check.
class DialogosRegistrados : public IDialogos {
public:
    void Mostrar(const std::string& texto, TipoDialogo tipo) override;
    void MostrarAvisoConfig(const AvisoConfig& aviso) override;
    const std::vector<std::string>& Mostradas() const { return mostradas_; }
    const std::vector<AvisoConfig>& AvisosConfig() const { return avisosConfig_; }

private:
    std::vector<std::string> mostradas_;
    std::vector<AvisoConfig> avisosConfig_;
};

// Tests: answers queued beforehand, one queue per kind of question. A question takes the first queued
// answer of its kind whose key is its id (ASCII case-insensitive), or when it has no id its text (the
// filter for files). A question without one, or an answer out of its buttons or items, raises ENError
// naming it.
class DialogosRoteirizados : public DialogosRegistrados {
public:
    void Responder(std::string idOuTexto, int botao);
    // nullopt: the user gives up.
    void ResponderTexto(std::string idOuTexto, std::optional<std::string> valor);
    void ResponderLista(std::string idOuTexto, std::optional<int> indice);
    void ResponderArquivo(std::string idOuFiltro, std::optional<std::filesystem::path> arquivo);

    int Perguntar(const Pergunta& pergunta) override;
    std::optional<std::string> PerguntarTexto(const PerguntaTexto& pergunta) override;
    std::optional<int> Escolher(const PerguntaLista& pergunta) override;
    std::optional<std::filesystem::path> EscolherArquivo(const PerguntaArquivo& pergunta) override;
    // Every button question asked, also the unexpected ones.
    std::vector<Pergunta> Feitas() const { return feitas_; }

private:
    template <class V> struct Resposta {
        std::string chave;
        V valor;
    };
    template <class V> using Fila = std::vector<Resposta<V>>;

    std::vector<Pergunta> feitas_;
    Fila<int> botoes_;
    Fila<std::optional<std::string>> textos_;
    Fila<std::optional<int>> itens_;
    Fila<std::optional<std::filesystem::path>> arquivos_;
};

// Command line: answers given per question id (ASCII case-insensitive). Buttons and list items as a
// caption (any case) or a 0-based index; texts as they are; files as a path inside the data folder
// (relative to it, or absolute inside it), the only place a path from outside may point. A question
// without a usable answer raises EPerguntaSemResposta; a path outside the data folder raises ENError.
class DialogosLote : public DialogosRegistrados {
public:
    explicit DialogosLote(std::map<std::string, std::string> respostas);
    // A notice (a single button) without an answer is shown instead: it has nothing to choose.
    int Perguntar(const Pergunta& pergunta) override;
    std::optional<std::string> PerguntarTexto(const PerguntaTexto& pergunta) override;
    std::optional<int> Escolher(const PerguntaLista& pergunta) override;
    std::optional<std::filesystem::path> EscolherArquivo(const PerguntaArquivo& pergunta) override;

protected:
    // Whether a notice without an answer is shown rather than raised as a question.
    virtual bool MostraAvisoSemResposta() const { return true; }

private:
    const std::string* RespostaDe(const std::string& id) const;

    std::map<std::string, std::string> respostas_;
};

// Engine: nobody is there to answer, so every question raises EPerguntaSemResposta.
class DialogosMotor : public DialogosRegistrados {
public:
    int Perguntar(const Pergunta& pergunta) override;
};

} // namespace fw
