#pragma once
// The forms a session has open, headless: showing a module builds its form model, runs FormCreate and
// FormShow and keeps it here; closing runs CloseQuery, FormClose and FormDestroy and frees it. A session
// service (Sessao::Servico<FormulariosAbertos>()); the free functions work on the module's session.
//
// Which form a module gets is decided by the form factories, tried from the last registered: a process
// module's unit may register its own form; a TnDMClientDataSet gets a TnFrmCadastro, a TnDMPowerParam a
// TnFrmPowerParam, any other module a plain
// TnFrmVisual. A module freed while its form is open takes the form with it (FormDestroy runs, no
// CloseQuery: the module is going whatever the form says).

#include "framework/dm/TnFrmVisual.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;
class TnDM;

// The form of a module, or nullptr when the factory does not serve that module.
using FabricaForm = std::function<std::unique_ptr<TnFrmVisual>(TnDM&)>;

// Registering a name again replaces its factory.
void RegistrarFabricaForm(std::string nome, FabricaForm fabrica);
void RemoverFabricaForm(std::string_view nome);
// The form the factories give for the module (not shown, not kept).
std::unique_ptr<TnFrmVisual> CriarFormPara(TnDM& dm);

// One-line registration at the end of a unit; removed when the unit's library is unloaded.
class RegistrarFormulario {
public:
    RegistrarFormulario(std::string nome, FabricaForm fabrica);
    ~RegistrarFormulario();
    RegistrarFormulario(const RegistrarFormulario&) = delete;
    RegistrarFormulario& operator=(const RegistrarFormulario&) = delete;

private:
    std::string nome_;
};

class FormulariosAbertos {
public:
    // What stands for the person in front of a modal form: it may fill the form, press its buttons and
    // set its ModalResult.
    using RoteiroModal = std::function<void(TnFrmVisual&)>;

    explicit FormulariosAbertos(Sessao& sessao);
    // Destroys the forms still open, the last shown first.
    ~FormulariosAbertos();
    FormulariosAbertos(const FormulariosAbertos&) = delete;
    FormulariosAbertos& operator=(const FormulariosAbertos&) = delete;

    // The module's open form shown again, or a new one. An error of FormCreate/FormShow goes through and a
    // new form is then dropped.
    TnFrmVisual& ShowForm(TnDM& dm);
    // A new form shown, handed to the modal script (when set), then closed and destroyed; answers its
    // ModalResult. Headless nobody is left to keep it open, so it ends even when CloseQuery declines.
    int ShowFormModal(TnDM& dm);
    RoteiroModal SetRoteiroModal(RoteiroModal roteiro);

    // False when CloseQuery declines (the form stays open); otherwise the form is destroyed and freed.
    // A form not kept here raises ENError.
    bool FecharForm(TnFrmVisual& form);
    // The module's open form; true when there is none.
    bool FecharForm(TnDM& dm);

    TnFrmVisual* FormDe(const TnDM& dm) const;
    // The open form of a module of that class (ASCII case ignored, leading T optional).
    TnFrmVisual* AcharForm(std::string_view nomeModulo) const;
    std::vector<TnFrmVisual*> Abertos() const;
    std::size_t Quantidade() const { return abertos_.size(); }

    // Whether the screen of a module of that class is inserting: the module's published dataset of that
    // name is in insert state. Raises ENError when the module publishes no such dataset.
    bool GetFormInsercao(std::string_view nomeModulo, std::string_view dataset) const;

private:
    struct Aberto {
        TnDM* dm;
        std::unique_ptr<TnFrmVisual> form;
        std::uint64_t observador = 0;
    };
    TnFrmVisual& Guardar(TnDM& dm, std::unique_ptr<TnFrmVisual> form);
    void ModuloFinalizado(TnDM& dm);
    std::vector<Aberto>::iterator Posicao(const TnFrmVisual& form);
    void Descartar(const TnFrmVisual& form);

    std::vector<Aberto> abertos_;
    RoteiroModal roteiro_;
};

TnFrmVisual& ShowForm(TnDM& dm);
int ShowFormModal(TnDM& dm);
// On the current session.
bool GetFormInsercao(std::string_view nomeModulo, std::string_view dataset = "nClientDataSet");

} // namespace fw
