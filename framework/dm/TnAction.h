#pragma once
// A named command a screen offers (toolbar button, menu entry, row action): caption, shortcut, enabled and
// visible state and what it runs. Actions built from the main menu keep the menu's settings.

#include "framework/dm/Registro.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fw {

class TnAction {
public:
    using Evento = std::function<void(TnAction&)>;

    explicit TnAction(std::string nome, std::string caption = {}, Evento onExecute = {});
    virtual ~TnAction();
    TnAction(const TnAction&) = delete;
    TnAction& operator=(const TnAction&) = delete;

    const std::string& Nome() const { return nome_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }
    const std::string& Categoria() const { return categoria_; }
    const std::string& Atalho() const { return atalho_; } // "Shift+Ctrl+R"
    void SetAtalho(std::string atalho) { atalho_ = std::move(atalho); }
    void SetImageIndex(int indice) { imageIndex_ = indice; }
    std::int64_t Tag() const { return tag_; }
    // Subclasses narrow these by their own state (a row action without a current row is disabled).
    virtual bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void SetOnExecute(Evento onExecute) { onExecute_ = std::move(onExecute); }
    const Evento& OnExecute() const { return onExecute_; }

    // Under rights control the action's name is the right the session's user needs to run it.
    bool ControlaDireito() const { return controlaDireito_; }
    void SetControlaDireito(bool controla) { controlaDireito_ = controla; }
    // False when under rights control and the current session's user lacks the right.
    bool Permitida() const;

    // The main menu's settings, for actions built by DeAcaoMenu (defaults otherwise).
    const std::string& VerificaSelecao() const { return verificaSelecao_; }
    const std::string& ClasseAreaTrabalho() const { return classeAreaTrabalho_; }
    const std::string& ClasseWizard() const { return classeWizard_; }
    int Ordem() const { return ordem_; }
    std::uint32_t HashPai() const { return hashPai_; }
    bool Separador() const { return separador_; }
    bool CriarMenu() const { return criarMenu_; }
    bool CriarHTTP() const { return criarHTTP_; }

    // Runs OnExecute, or the class's own behaviour when there is none. Does nothing and returns false when
    // disabled or when PodeExecutar declines; raises ENError when the user lacks the action's right.
    virtual bool Execute();

    // A file the last run made for the user to take (the web client downloads it), with the name it is
    // offered under. Execute clears it before each run.
    struct ArquivoEntrega {
        std::filesystem::path caminho;
        std::string nome;
    };
    void SetArquivoEntrega(ArquivoEntrega arquivo) { arquivoEntrega_ = std::move(arquivo); }
    const std::optional<ArquivoEntrega>& ArquivoEntregue() const { return arquivoEntrega_; }

    // An action that reads a file the user picks (the web client uploads it first): the picker's filter,
    // "XML (*.xml)|*.xml"; empty for one that reads none. The picked file is set only while it runs.
    void SetFiltroArquivoLido(std::string filtro) { filtroArquivoLido_ = std::move(filtro); }
    const std::string& FiltroArquivoLido() const { return filtroArquivoLido_; }
    void SetArquivoLido(std::optional<std::filesystem::path> arquivo) { arquivoLido_ = std::move(arquivo); }
    const std::optional<std::filesystem::path>& ArquivoLido() const { return arquivoLido_; }

    static std::unique_ptr<TnAction> DeAcaoMenu(const AcaoMenu& acao, Evento onExecute = {});

protected:
    // The class's own behaviour, run when no OnExecute is set.
    virtual void Executar() {}
    // Last word before running (a confirmation question); false skips the run.
    virtual bool PodeExecutar() { return true; }
    void VerificarDireito() const;

private:
    std::string nome_;
    std::string caption_;
    std::string hint_;
    std::string categoria_;
    std::string atalho_;
    int imageIndex_ = -1;
    std::int64_t tag_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    bool controlaDireito_ = false;
    Evento onExecute_;
    std::optional<ArquivoEntrega> arquivoEntrega_;
    std::string filtroArquivoLido_;
    std::optional<std::filesystem::path> arquivoLido_;

    std::string verificaSelecao_;
    std::string classeAreaTrabalho_;
    std::string classeWizard_;
    int ordem_ = 0;
    std::uint32_t hashPai_ = 0;
    bool separador_ = false;
    bool criarMenu_ = true;
    bool criarHTTP_ = true;
};

} // namespace fw
