#pragma once
// Questions and notices to the user, behind one interface so that the same module code runs on a screen,
// on the command line, in tests and in the engine.

#include <map>
#include <string>
#include <vector>

namespace fw {

enum class TipoDialogo { Confirmacao, Aviso, Erro, Informacao };

struct Pergunta {
    // Stable name of the question, used to answer it without a person ("ConfirmaExclusao").
    std::string id;
    std::string texto;
    TipoDialogo tipo = TipoDialogo::Confirmacao;
    std::vector<std::string> botoes;
    int padrao = 0;
};

class IDialogos {
public:
    virtual ~IDialogos() = default;
    // The index of the chosen button.
    virtual int Perguntar(const Pergunta& pergunta) = 0;
    virtual void Mostrar(const std::string& texto, TipoDialogo tipo) = 0;
};

// Keeps the texts shown, for whoever runs the operation to print or check.
class DialogosRegistrados : public IDialogos {
public:
    void Mostrar(const std::string& texto, TipoDialogo tipo) override;
    const std::vector<std::string>& Mostradas() const { return mostradas_; }

private:
    std::vector<std::string> mostradas_;
};

// Tests: answers queued beforehand. A question takes the first queued answer whose key is its id (ASCII
// case-insensitive), or its text when it has no id. A question without one raises ENError naming it.
class DialogosRoteirizados : public DialogosRegistrados {
public:
    void Responder(std::string idOuTexto, int botao);
    int Perguntar(const Pergunta& pergunta) override;
    // Every question asked, also the unexpected ones.
    std::vector<Pergunta> Feitas() const { return feitas_; }

private:
    struct Resposta {
        std::string chave;
        int botao;
    };
    std::vector<Resposta> respostas_;
    std::vector<Pergunta> feitas_;
};

// Command line: answers given per question id (ASCII case-insensitive) as a button caption (any case) or
// a 0-based button index. A question without a usable answer raises EPerguntaSemResposta.
class DialogosLote : public DialogosRegistrados {
public:
    explicit DialogosLote(std::map<std::string, std::string> respostas);
    int Perguntar(const Pergunta& pergunta) override;

private:
    std::map<std::string, std::string> respostas_;
};

// Engine: nobody is there to answer, so every question raises EPerguntaSemResposta.
class DialogosMotor : public DialogosRegistrados {
public:
    int Perguntar(const Pergunta& pergunta) override;
};

} // namespace fw
