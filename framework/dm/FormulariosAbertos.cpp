/*
 * Chooses, shows, keeps and frees the form of each module a session opens. CriarFormPara asks the
 * process-wide factories and falls back on the module's type; Guardar then lists the form together
 * with an observer on the module's end. From there a form leaves through FecharForm, the end of a
 * modal run, a failed first show, the module's end or the end of the list itself. On each way out
 * the observer is removed and the entry leaves the list before the form is freed.
 */
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmPowerParam.h"

#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>
#include <mutex>

namespace fw {

namespace {

// The name serves to replace or remove the factory; CriarFormPara does not look at it when
// choosing.
struct Fabrica {
    std::string nome;
    FabricaForm fabrica;
};

// The vector's order is the order of registration, and so the precedence: the last one is asked
// first.
struct RegistroFabricas {
    std::mutex mutex;
    std::vector<Fabrica> fabricas;
};

RegistroFabricas& Fabricas() {
    // Built on first use, so a static RegistrarFormulario in any unit can register during static
    // initialization, whatever the order of the units. It is also destroyed after such objects,
    // whose destructors still need it.
    static RegistroFabricas registro;
    return registro;
}

// Drops a leading T: "TDMX" gives "FrmDMX". A class named just "T" keeps it, "FrmT", and a module
// without a class name gives "Frm".
std::string NomeFormGenerico(const TnDM& dm) {
    const auto& classe = dm.NomeClasse();
    if (classe.empty()) return "Frm";
    return "Frm" + ((classe.size() > 1 && classe[0] == 'T') ? classe.substr(1) : classe);
}

} // namespace

void RegistrarFabricaForm(std::string nome, FabricaForm fabrica) {
    auto& registro = Fabricas();
    std::lock_guard trava(registro.mutex);
    // Erased and added at the end rather than replaced in place: registering a name again also
    // moves it to the front of the precedence.
    std::erase_if(registro.fabricas, [&](const Fabrica& f) { return MesmoNomeClasse(f.nome, nome); });
    registro.fabricas.push_back({std::move(nome), std::move(fabrica)});
}

void RemoverFabricaForm(std::string_view nome) {
    auto& registro = Fabricas();
    std::lock_guard trava(registro.mutex);
    std::erase_if(registro.fabricas, [&](const Fabrica& f) { return MesmoNomeClasse(f.nome, nome); });
}

std::unique_ptr<TnFrmVisual> CriarFormPara(TnDM& dm) {
    // The functions are copied under the lock and run after it; std::mutex is not recursive, so a
    // factory that registers another would otherwise block on itself.
    std::vector<FabricaForm> fabricas;
    {
        auto& registro = Fabricas();
        std::lock_guard trava(registro.mutex);
        for (const auto& f : registro.fabricas)
            fabricas.push_back(f.fabrica);
    }
    // Outside the lock: a factory may register others.
    for (auto it = fabricas.rbegin(); it != fabricas.rend(); ++it)
        if (auto form = (*it)(dm)) return form;
    // Reached when each factory answered nullptr. The type of the module decides, and the plain
    // form takes whatever is left.
    if (auto* cadastro = dynamic_cast<TnDMClientDataSet*>(&dm))
        return std::make_unique<TnFrmCadastro>(*cadastro);
    if (auto* processo = dynamic_cast<TnDMPowerParam*>(&dm))
        return std::make_unique<TnFrmPowerParam>(*processo);
    return std::make_unique<TnFrmVisual>(NomeFormGenerico(dm), dm.NomeClasse());
}

// nome_ takes its copy in the initializer list, before the body moves nome away; the destructor
// needs it to remove the factory.
RegistrarFormulario::RegistrarFormulario(std::string nome, FabricaForm fabrica) : nome_(nome) {
    RegistrarFabricaForm(std::move(nome), std::move(fabrica));
}

RegistrarFormulario::~RegistrarFormulario() {
    RemoverFabricaForm(nome_);
}

FormulariosAbertos::FormulariosAbertos(Sessao& sessao) {
    // Asked first so that the modules end after their forms.
    sessao.Servico<Instancias>();
}

FormulariosAbertos::~FormulariosAbertos() {
    // The list is read afresh at each turn, since destroying a form may open or close others.
    // Errors are logged and not passed on: one leaving a destructor would end the program and
    // leave the remaining forms undestroyed.
    while (!abertos_.empty()) {
        // Every module listed is alive: a module freed earlier took its form out of the list.
        abertos_.back().dm->RemoverAoFinalizar(abertos_.back().observador);
        auto form = std::move(abertos_.back().form);
        abertos_.pop_back();
        try {
            form->Destruir();
        } catch (const std::exception& e) {
            Log::Erro("Erro ao destruir o formulário {}: {}", form->Nome(), e.what());
        } catch (...) {
            Log::Erro("Erro ao destruir o formulário {}", form->Nome());
        }
    }
}

std::vector<FormulariosAbertos::Aberto>::iterator FormulariosAbertos::Posicao(const TnFrmVisual& form) {
    return std::find_if(abertos_.begin(), abertos_.end(),
                        [&](const Aberto& a) { return a.form.get() == &form; });
}

// Frees a form without running its destroy event; callers that want the event run Destruir first.
// The lookup compares addresses, and a form no longer listed is ignored, so a guard may call this
// after a nested close has already taken the form out.
void FormulariosAbertos::Descartar(const TnFrmVisual& form) {
    if (auto it = Posicao(form); it != abertos_.end()) {
        it->dm->RemoverAoFinalizar(it->observador);
        // Freed after leaving the list, so that its destructor sees a consistent list.
        auto liberar = std::move(it->form);
        abertos_.erase(it);
    }
}

TnFrmVisual& FormulariosAbertos::Guardar(TnDM& dm, std::unique_ptr<TnFrmVisual> form) {
    TnFrmVisual& guardado = *form;
    // The observer's closure holds this, so its number is kept with the entry and each removal
    // must unregister it; otherwise the module would later call a list that is gone.
    abertos_.push_back({&dm, std::move(form), dm.AoFinalizar([this](TnDM& m) { ModuloFinalizado(m); })});
    return guardado;
}

void FormulariosAbertos::ModuloFinalizado(TnDM& dm) {
    // A loop, because ShowFormModal adds a form even when the module has one open, so a module may
    // have several.
    while (auto* form = FormDe(dm)) {
        // Drops the form even when Destruir raises; an entry left behind would point to a module
        // that is being freed.
        struct Liberar {
            FormulariosAbertos& lista;
            TnFrmVisual& form;
            ~Liberar() { lista.Descartar(form); }
        } liberar{*this, *form};
        form->Destruir();
    }
}

TnFrmVisual& FormulariosAbertos::ShowForm(TnDM& dm) {
    if (auto* aberto = FormDe(dm)) {
        aberto->Mostrar();
        return *aberto;
    }
    // Listed before it is shown, so that code run by the form's events already finds it through
    // FormDe.
    TnFrmVisual& form = Guardar(dm, CriarFormPara(dm));
    try {
        form.Mostrar();
    } catch (...) {
        Descartar(form);
        throw;
    }
    return form;
}

// Unlike ShowForm, builds a new form each time, even if the module has one open. The guard takes
// it off the list on both the normal way out and an error from the script or an event.
int FormulariosAbertos::ShowFormModal(TnDM& dm) {
    TnFrmVisual& form = Guardar(dm, CriarFormPara(dm));
    struct Encerrar {
        FormulariosAbertos& lista;
        TnFrmVisual& form;
        ~Encerrar() { lista.Descartar(form); }
    } encerrar{*this, form};
    form.Mostrar();
    if (roteiro_) roteiro_(form);
    // Read before closing, so that what the close and destroy events do to the form cannot change
    // the answer.
    const int resultado = form.ModalResult();
    form.Fechar();
    form.Destruir();
    return resultado;
}

// Hands back the script that was set, so that a caller can install its own for a while and then
// restore the former one.
FormulariosAbertos::RoteiroModal FormulariosAbertos::SetRoteiroModal(RoteiroModal roteiro) {
    return std::exchange(roteiro_, std::move(roteiro));
}

bool FormulariosAbertos::FecharForm(TnFrmVisual& form) {
    if (Posicao(form) == abertos_.end())
        throw ENError(fmt::format("O formulário {} não está aberto nesta sessão", form.Nome()));
    // A refusal returns before the guard exists, so the form stays listed and open. Past this
    // point it is freed even if Destruir raises.
    if (!form.Fechar()) return false;
    struct Liberar {
        FormulariosAbertos& lista;
        TnFrmVisual& form;
        ~Liberar() { lista.Descartar(form); }
    } liberar{*this, form};
    form.Destruir();
    return true;
}

// With no form open there is nothing to refuse, so the answer is true and a caller may go on to
// free the module.
bool FormulariosAbertos::FecharForm(TnDM& dm) {
    auto* form = FormDe(dm);
    return !form || FecharForm(*form);
}

// When a module has several forms, the one opened first is returned.
TnFrmVisual* FormulariosAbertos::FormDe(const TnDM& dm) const {
    for (const auto& a : abertos_)
        if (a.dm == &dm) return a.form.get();
    return nullptr;
}

TnFrmVisual* FormulariosAbertos::AcharForm(std::string_view nomeModulo) const {
    for (const auto& a : abertos_)
        if (MesmoNomeClasse(a.dm->NomeClasse(), nomeModulo)) return a.form.get();
    return nullptr;
}

std::vector<TnFrmVisual*> FormulariosAbertos::Abertos() const {
    std::vector<TnFrmVisual*> forms;
    for (const auto& a : abertos_)
        forms.push_back(a.form.get());
    return forms;
}

// Goes through all open forms of that class, since one module may be browsing while another
// inserts. With none open the answer is false and the dataset name is not checked.
bool FormulariosAbertos::GetFormInsercao(std::string_view nomeModulo, std::string_view dataset) const {
    for (const auto& a : abertos_) {
        if (!MesmoNomeClasse(a.dm->NomeClasse(), nomeModulo)) continue;
        if (a.dm->Componente<TnClientDataSet>(dataset).State() == EstadoDataSet::Insert) return true;
    }
    return false;
}

TnFrmVisual& ShowForm(TnDM& dm) {
    return dm.GetSessao().Servico<FormulariosAbertos>().ShowForm(dm);
}

int ShowFormModal(TnDM& dm) {
    return dm.GetSessao().Servico<FormulariosAbertos>().ShowFormModal(dm);
}

bool GetFormInsercao(std::string_view nomeModulo, std::string_view dataset) {
    return SessaoAtual().Servico<FormulariosAbertos>().GetFormInsercao(nomeModulo, dataset);
}

} // namespace fw
