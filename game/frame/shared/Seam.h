// A seam: the interface through which a manager asks a neighbour that may not be there
// (absent from a run, or left out by a test), with a neutral answer standing in until a
// real one is installed. Each seam is one file-scope CSeam and two functions: the
// accessor and the installer.
#pragma once

template <typename Interface, typename Neutral = Interface>
class CSeam {
public:
    // The installed interface, or the neutral one; never null.
    Interface* Get() { return m_installed ? m_installed : &m_neutral; }
    Interface* operator->() { return Get(); }
    // Installs `p`; null puts the neutral one back. Returns what was installed before
    // (null for the neutral one).
    Interface* Install(Interface* p)
    {
        Interface* before = m_installed;
        m_installed = p;
        return before;
    }
    bool IsInstalled() const { return m_installed != nullptr; }

private:
    Neutral m_neutral;
    Interface* m_installed = nullptr;
};
