#pragma once
// Screens a module opens for the person in front of it while a client that draws them itself (the browser)
// is calling. Such a client's call installs a ColetorAberturas on its thread; a module that would show a
// form modally asks PedirAberturaNoCliente first, and when it is collected shows nothing: the call answers
// the client with what to open, and the client opens it later by the request alone. Without a collector
// (headless runs, the command line, tests of the modules) nothing is collected and the module shows its
// form as before.

#include <functional>
#include <string>
#include <vector>

namespace fw {

class TnDM;

struct PedidoAbertura {
    enum class Tipo {
        // A maintenance screen (TnDMClientDataSet) the client edits as any other.
        Tela,
        // A process whose panel and results the client shows as they are, with its actions.
        Processo,
    };
    Tipo tipo = Tipo::Tela;
    // The registered class to open; the user's right to it is checked when it is opened.
    std::string classe;
    // The title the client shows; the module's caption when empty.
    std::string caption;
    // A process the user fills and runs as one opened from the menu: its panel comes editable, with the
    // values preparar set, and a run starts a new instance of the class, set up by preparar again, on the
    // panel's values. So preparar sets the panel and what the panel stands on (a file it was read from),
    // never a result. Otherwise the process is shown as preparar left it (its results computed).
    bool executavel = false;
    // Sets the opened module up (its row, its values) before it is shown. Captures values, never modules:
    // it runs later, on the session that opens it.
    std::function<void(TnDM&)> preparar;
    // A screen's step once the client shows it with its rows read (a new row based on the one opened,
    // which reading the rows would drop).
    std::function<void(TnDM&)> aoMostrar;
};

// The requests of the calls run on this thread while it lives; collectors nest.
class ColetorAberturas {
public:
    ColetorAberturas();
    ~ColetorAberturas();
    ColetorAberturas(const ColetorAberturas&) = delete;
    ColetorAberturas& operator=(const ColetorAberturas&) = delete;

    // The requests so far, in order, handed over.
    std::vector<PedidoAbertura> Retirar();

private:
    friend bool PedirAberturaNoCliente(PedidoAbertura pedido);
    ColetorAberturas* anterior_;
    std::vector<PedidoAbertura> pedidos_;
};

// True when a collector took the request (the caller shows nothing); false without one.
bool PedirAberturaNoCliente(PedidoAbertura pedido);

} // namespace fw
